/*
 * Stands in for a real PLC by overriding its hooks with fixed answers, so that code driving a PLC
 * runs with no device behind it. A test sets the public fields first, lets the program call the
 * PLC, then reads the counters and the busy flag back; nothing here resets them between calls.
 * Only the running state is scripted: operand reads give zero, and writes report 1 without keeping
 * the value, so a written operand does not read back. The window type is separate and reports its
 * closing through a flag that the test owns.
 */
#pragma once
// A small PLC family for the tests: it answers the online commands from a script, so that the
// start, stop and status paths of the base class run without a port.
#include "conversion/converting_plc.h"
#include "elements/mnemonic.h"
#include "plc/plc.h"
#include "plc/plc_window.h"

#include <deque>

class TTestPlc : public CConvertingPlc {
public:
    // Taken from the front, one for each call: with {1, 0} here and runningWhenEmpty at 0, three
    // calls answer 1, 0, 0 and leave runningCalls at 3.
    std::deque<int> runningAnswers;   // answers of IsRunning, in turn
    int runningWhenEmpty = 0;         // answer once the script is used up
    int startRelayCalls = 0;
    int stopRelayCalls = 0;
    int runningCalls = 0;
    // Starts true and is cleared by IsRunning and the two relay commands; it also stays true when
    // none of them ran, so check the call counts along with it.
    bool busyDuringCommands = true;   // every command saw the busy flag set
    short defaultPort = 1;

    void UseCoilTable(const CoilTableEntry* table) { SetCoilTable(table); }

    std::string GetPlcName() const override { return "Test"; }
    std::string GetHelpFileName() const override { return "test.hlp"; }
    int GetRightMouseMenuId() override { return 0; }
    std::string GetPlcDetailString() const override { return ""; }
    int GetMaxDeviceNumber() const override { return 31; }
    void SetFunctionAreaDeviceNumber(CByteArray*, unsigned char) override {}
    int GetFunctionAreaDeviceNumber(CByteArray*) override { return 0; }
    bool IsRungElementValid(CRung*, CRungElement*, CSymbolTable*, bool) override { return true; }
    bool IsOperandValid(CSymbolTable*, int, CRungElement*, std::string&, bool) override { return true; }
    bool IsOperandValid(int, unsigned short, const std::string&, std::string&) override { return true; }
    int GetGenericCoilCode(unsigned short) override { return 0; }
    int GetRungCommentMaximumChars() override { return 44; }
    int IsRunning() override;
    // Reports the relay as off even after SetStartControlRelay, which just counts its call;
    // startRelayCalls shows whether it was set.
    int ReadStartControlRelayStatus(bool& status) override { status = false; return 1; }
    int SetStartControlRelay() override;
    int ResetStartControlRelay() override;
    int ReadOperand(unsigned char, COperand, unsigned long& value) override { value = 0; return 1; }
    int WriteOperand(unsigned char, COperand, unsigned long) override { return 1; }
    int ReadOneBitOperand(COperand, unsigned short& value) override { value = 0; return 1; }
    int WriteOneBitOperand(COperand, unsigned short) override { return 1; }
    // Reports success without writing the outputs, so the caller's variables keep what they held
    // before the call.
    bool ReadTimerCounterValues(COperand, bool&, unsigned int&, int&, unsigned int&, int&) override { return true; }
    int AreAnyTimerCounterPresetsModified() override { return 0; }
    int ClearTimerCounterPresetValues() override { return 1; }
    int ReadPlcFirmwareVersion(unsigned int& v) override { v = 0; return 1; }
    int ClearErrorStatus() override { return 1; }
    int ReadErrorStatus(std::vector<unsigned short>*) override { return 1; }
    int ReadScanTime(unsigned int&, unsigned int&, unsigned int&, unsigned int&) override { return 1; }
    int ReadLabelFile(int, const std::string&, CSymbolTable*) override { return 0; }
    int ReadLadderFile(int, const std::string&, CLadder*) override { return 0; }
    std::unique_ptr<CByteArray> ProgramUpload(int, int, const std::string&, TProgressBar*) override { return nullptr; }
    int ProgramDownload(int, int, const CByteArray&, TProgressBar*) override { return 1; }
    void SetPlcType(CByteArray*) override {}
    std::string GetPlcType(CByteArray*) override { return "Test"; }
    unsigned int CalculateCRCC(unsigned int, unsigned int, CByteArray&, CByteArray&) override { return 0; }
    void GetDefaultComParameter(short& port, std::string& baud, std::string& data, std::string& parity,
                                std::string& stop) override
    {
        // Both queries give the same values, so a test that changes defaultPort sees it through
        // either.
        GetPlcDefaultComParameter(port, baud, data, parity, stop);
    }
    void GetPlcDefaultComParameter(short& port, std::string& baud, std::string& data, std::string& parity,
                                   std::string& stop) override
    {
        port = defaultPort;
        baud = std::string("19200");
        data = std::string("7");
        parity = std::string("Even");
        stop = std::string("1");
    }
    // Creates no window: it hands back whatever GetPLCStatusDialog returns at that moment.
    IPlcWindow* CreatePLCStatusDialog(TForm*) override { return GetPLCStatusDialog(); }
    void RunPLCStatusMonitor(MonitorValues*) override {}
    void ExcutePLCErrorDialog(TForm*) override {}
    int MnemonicCheck(CLadder*) override { return 1; }
    int PLCHardwareSettings(TForm*, CLadder*) override { return 0; }
    int FunctionAreaSettings(TForm*, CLadder*) override { return 0; }
    void InitializeFunctionAreaSettings(CByteArray*) override {}
    bool HasBitPushCapability() override { return true; }
    std::string GetMnemonicToLadderProgramName() override { return ""; }
    void CleanForMnemonicToMachineCodeConversion(CLadder*) override {}
    int ConvertMnemonicToMachineCode(CMnemonicList*, CSymbolTable*, CLadder*) override { return 1; }
    std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(CByteArray*, CLadder*) override { return nullptr; }
    int GetFunctionAreaSize() override { return 18; }
    long GetCodeFileSizeInByte(long size) override { return size; }
    long GetMaximumCodeFileSizeInByte() override { return 2044; }
    // Replaces the whole code with one byte, the low eight bits of the size: 18 is stored as 18,
    // but 300 as 44 (300 - 256).
    void SetCodeFileSize(CByteArray& code, long size) override { code.assign(1, static_cast<uint8_t>(size)); }
    void SetCrccOrSumcheckCode(CByteArray&, CByteArray&, long) override {}
    void MachineCodeLineToMnemonics(unsigned int&, unsigned int&, CByteArray*, CLadder*) override {}
    void ListingFunctionAreaSettings(const std::string&, CByteArray*) override {}
};

// A status window that notes when its PLC closed it.
class TTestPlcWindow : public IPlcWindow {
public:
    // The flag must outlive the window and must not be null, as closing writes through it
    // unchecked.
    explicit TTestPlcWindow(bool* closedFlag) : closed_(closedFlag) {}
    void FocusWindow() override { ++focusCount; }
    void ClosePlcWindow() override
    {
        *closed_ = true;
        // The window owns itself, so it has to be made with new, and neither it nor focusCount may
        // be used after closing. The flag lies outside the object so that it can still be read
        // then.
        delete this;
    }
    int focusCount = 0;

private:
    bool* closed_;
};
