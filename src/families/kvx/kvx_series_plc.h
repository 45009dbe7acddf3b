#pragma once
// The PLC class of the Kvx line (Tamsel, Jorvan A to D, Pellic). So far it answers what the main
// window, the PLC factory and the PLC selection need of it: identity, the popup menu, the
// function-area size and defaults, and the default serial settings. Conversion, transfers and
// the online commands of the line are not served yet: each reports failure instead of success.
#include "plc/plc.h"

class CKvxSeriesPlc : public CPlc {
public:
    CKvxSeriesPlc();
    ~CKvxSeriesPlc() override;

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    int GetMaxDeviceNumber() const override;
    void SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber) override;
    int GetFunctionAreaDeviceNumber(CByteArray* functionArea) override;
    bool IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols,
                            bool undefinedIsError) override;
    bool IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element, std::string& error,
                        bool undefinedIsError) override;
    bool IsOperandValid(int operandIndex, unsigned short coilType, const std::string& operand,
                        std::string& error) override;
    int GetGenericCoilCode(unsigned short elementKind) override;
    int GetRungCommentMaximumChars() override;
    int IsRunning() override;
    int ReadStartControlRelayStatus(bool& status) override;
    int SetStartControlRelay() override;
    int ResetStartControlRelay() override;
    int ReadOperand(unsigned char unit, COperand operand, unsigned long& value) override;
    int WriteOperand(unsigned char unit, COperand operand, unsigned long value) override;
    int ReadOneBitOperand(COperand operand, unsigned short& value) override;
    int WriteOneBitOperand(COperand operand, unsigned short value) override;
    bool ReadTimerCounterValues(COperand operand, bool& status, unsigned int& currentValue, int& value2,
                                unsigned int& value3, int& value4) override;
    int AreAnyTimerCounterPresetsModified() override;
    int ClearTimerCounterPresetValues() override;
    int ReadPlcFirmwareVersion(unsigned int& version) override;
    int ClearErrorStatus() override;
    int ReadErrorStatus(std::vector<unsigned short>* errorWords) override;
    int ReadScanTime(unsigned int& t1, unsigned int& t2, unsigned int& t3, unsigned int& t4) override;
    int ReadLabelFile(int fileType, const std::string& fileName, CSymbolTable* symbols) override;
    int ReadLadderFile(int fileType, const std::string& fileName, CLadder* ladder) override;
    CByteArray* ProgramUpload(int source, int form, const std::string& codeFile, TProgressBar* progress) override;
    int ProgramDownload(int target, int form, const std::string& codeFile, TProgressBar* progress) override;
    void SetPlcType(CByteArray* settings) override;
    std::string GetPlcType(CByteArray* settings) override;
    unsigned int CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second) override;
    void GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits, std::string& parity,
                                std::string& stopBits) override;
    void GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                   std::string& parity, std::string& stopBits) override;
    IPlcWindow* CreatePLCStatusDialog(TForm* owner) override;
    void RunPLCStatusMonitor(MonitorValues* values) override;
    void ExcutePLCErrorDialog(TForm* owner) override;
    int MnemonicCheck(CLadder* ladder) override;
    int PLCHardwareSettings(TForm* owner, CLadder* ladder) override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    bool HasBitPushCapability() override;
    bool IsKVXSeriesPLC() override;
    std::string GetMnemonicToLadderProgramName() override;
    void CleanForMnemonicToMachineCodeConversion(CLadder* ladder) override;
    int ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder) override;
    std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(CByteArray* code, CLadder* ladder) override;
    int GetFunctionAreaSize() override;
    long GetCodeFileSizeInByte(long programSize) override;
    long GetMaximumCodeFileSizeInByte() override;
    void SetCodeFileSize(CByteArray& code, long size) override;
    void SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size) override;
    void MachineCodeLineToMnemonics(unsigned int& cursor, unsigned int& secondCursor, CByteArray* code,
                                    CLadder* ladder) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;
};

// Bytes of the line's function area.
inline constexpr int kKvxFunctionAreaSize = 118;
// Offset of the device number in the function area.
inline constexpr int kKvxFunctionAreaDeviceNumber = 0;
