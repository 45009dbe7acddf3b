#pragma once
// The PLC class of the Kvx line (Tamsel, Jorvan A to D, Pellic). A plain object of this class is
// only a temporary one (it names the model of a function-area block); the models derive from it.
// It converts instruction lists to the line's machine code and back, checks every operand of every
// instruction, and reads the common bytes of the function area. The online commands run over the
// line's echoing command protocol (kvx_link.h); a program goes over as one image (kvx_transfer.cpp).
#include <cstdint>
#include <memory>
#include <vector>

#include "conversion/converting_plc.h"
#include "families/kvx/kvx_rung_validation.h"

class TEdit;
class TProgressBar;
class TWinControl;

class CKvxSeriesPlc : public CConvertingPlc {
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
    bool IsAllocationNumberValid(const std::string& operand) override;
    bool IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols,
                            bool undefinedIsError) override;
    bool IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element, std::string& error,
                        bool undefinedIsError) override;
    bool IsOperandValid(int operandIndex, unsigned short coilType, const std::string& operand,
                        std::string& error) override;
    std::string LookupOperand(const ITagLookup* symbols, const std::string& operand) override;
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override;
    int GetGenericCoilCode(unsigned short elementKind) override;
    int GetRungCommentMaximumChars() override;
    int SelectDevice(int deviceNumber) override;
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
    std::unique_ptr<CByteArray> ProgramUpload(int source, int form, const std::string& codeFile, TProgressBar* progress) override;
    int ProgramDownload(int target, int form, const CByteArray& code, TProgressBar* progress) override;
    const int* GetBasicInstructionButtonList() override;
    // A plain object knows no instruction at all, not even the lines of a rung.
    bool IsValidInstructionCode(unsigned int coilType) override;
    void SetPlcType(CByteArray* settings) override;
    std::string GetPlcType(CByteArray* settings) override;
    unsigned int CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second) override;
    void GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits, std::string& parity,
                                std::string& stopBits) override;
    void GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                   std::string& parity, std::string& stopBits) override;
    IPlcWindow* CreatePLCStatusDialog(TForm* owner) override;
    void RunPLCStatusMonitor(MonitorValues* values) override;
    std::unique_ptr<CPlc> CloneForLine() const override;
    void ShowWhatTheLineRead(CPlc& lineCopy) override;
    void ExcutePLCErrorDialog(TForm* owner) override;
    int MnemonicCheck(CLadder* ladder) override;
    int PLCHardwareSettings(TForm* owner, CLadder* ladder) override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    bool HasBitPushCapability() override;
    void ConvertFun147ToAdvancedInstruction(CLadder* ladder) override;
    const TFamily& Family() const override;
    TPlcFeatures Features() const override;
    std::string GetMnemonicToLadderProgramName() override;
    void CleanForMnemonicToMachineCodeConversion(CLadder* ladder) override;
    int ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder) override;
    std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(CByteArray* code, CLadder* ladder) override;
    int GetFunctionAreaSize() override;
    long GetCodeFileSizeInByte(long programSize) override;
    long GetMaximumCodeFileSizeInByte() override;
    void SetCodeFileSize(CByteArray& code, long size) override;
    void SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size) override;
    // Position and cursor count bytes.
    void MachineCodeLineToMnemonics(unsigned int& position, unsigned int& cursor, CByteArray* code,
                                    CLadder* ladder) override;
    std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonicList(unsigned int& position, unsigned int& cursor,
                                                                 const CByteArray& code, CLadder* ladder) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;

    // --- Online commands of the line (kvx_online.cpp) ---------------------------------------------
    // Each answers 1 done, 0 a number outside its area (nothing sent), -1 a failure (counted on the
    // port). Bit operands are read as the byte that begins with them.
    virtual int ReadOperandByte(unsigned char& value, const COperand& operand);
    virtual int ReadWordOperand(unsigned short& value, const COperand& operand);
    virtual int WriteWordOperand(unsigned short value, const COperand& operand);
    virtual int ReadTimerCounterPreset(unsigned short& value, const COperand& operand);
    virtual int WriteTimerCounterPreset(unsigned short value, const COperand& operand);
    virtual int ReadErrorFlags(unsigned short& value);
    virtual int ReadOperandValue(uint32_t& value, const COperand& operand);
    virtual int WriteDataRegister(unsigned short value, const COperand& operand);
    virtual int ReadDoubleWordOperand(uint32_t& value, const COperand& operand);
    virtual int WriteDoubleWordOperand(uint32_t value, const COperand& operand);

    // The coil type of the Kvx instruction whose function number (or range) holds the number; -1
    // for none. It needs no PLC object (kvx_function_numbers.cpp).
    static int GetCoilTypeFromFunctionNumber(int number);

    // --- Program transfer (kvx_transfer.cpp) -----------------------------------------------------
    // Byte 2 of an image names its capacity (0..7); any other value, or an image too short to
    // have one, gives 0. The size of a capacity code; above 7, 2048.
    static int GetCapacityCode(const CByteArray& image);
    static long GetCapacityBytes(int code);
    // True when byte 2 of the image is one of the capacity marks.
    static bool HasCapacityMark(const CByteArray& image);
    // The download and upload commands for `count` program bytes in the network type's form.
    static std::string BuildDownloadCommand(unsigned count, int networkType);
    static std::string BuildUploadCommand(unsigned count, int networkType);
    // The downloads answer true or raise a transfer exception; the uploads answer a new array
    // (the caller's) after the code file is written, or null after their own message.
    virtual bool DownloadProgram(const CByteArray& code, TProgressBar* progress);
    virtual bool DownloadProgramOnRequest(const CByteArray& code, TProgressBar* progress);
    virtual std::unique_ptr<CByteArray> UploadProgram(const std::string& codeFile, TProgressBar* progress);
    virtual std::unique_ptr<CByteArray> UploadProgramOnRequest(const std::string& codeFile, TProgressBar* progress);

    // --- Operand checks of the instructions (kvx_rung_validation.cpp) ----------------------------
    // The counter kinds of the line: up counters C0-C44 (and C48-C102 on a JorvanC or JorvanD),
    // the dual-pulse counter C45, the up/down counter C46.
    virtual bool IsUpCounterNumber(const std::string& operand);
    virtual bool IsDualPulseCounterNumber(const std::string& operand);
    virtual bool IsUpDownCounterNumber(const std::string& operand);

    // --- Conversion (kvx_encoder.cpp, kvx_decoder.cpp, kvx_function_numbers.cpp) -----------------
    // Byte 0 and byte 1 of the step of a line with a resolved operand; -1 when the line cannot be
    // encoded.
    virtual int GetInstructionCode(const std::string& mnemonic, const std::string& operand);
    virtual int GetSpecialInstructionCode(const std::string& mnemonic, const std::string& operand);
    // The code byte of a step's mnemonic from the step code table (rows in order, the whole text,
    // case counts); false when no row has it, which no code byte stands for (0 is LOD's).
    static bool LookupInstructionCode(const std::string& mnemonic, uint8_t& code);

    // --- Function area (kvx_function_area.cpp) ----------------------------------------------------
    virtual int GetProgramCapacity(const CByteArray* area);
    virtual int FormatStopInputNumber(const CByteArray* area, std::string& text);
    virtual int FormatResetInputNumber(const CByteArray* area, std::string& text);
    virtual int FormatKeepInternalRelayNumber(const CByteArray* area, std::string& text);
    virtual int FormatKeepCounterNumber(const CByteArray* area, std::string& text);
    virtual int FormatKeepShiftRegisterNumber(const CByteArray* area, std::string& text);
    virtual int FormatClockSelection(const CByteArray* area);
    virtual int FormatDigitalSwitchFirstInput(const CByteArray* area, std::string& text);
    virtual int FormatDigitalSwitchFirstOutput(const CByteArray* area, std::string& text);
    virtual int FormatExternalDisplayTimerCounter(const CByteArray* area, std::string& text);
    virtual int FormatHsc1InputNumber(const CByteArray* area, std::string& text);
    virtual int FormatHsc2InputHeadNumber(const CByteArray* area, std::string& text);
    virtual int FormatHsc3InputHeadNumber(const CByteArray* area, std::string& text);
    virtual int FormatKeyMatrixSetting(const CByteArray* area);
    virtual int FormatExternalDisplayLatch(const CByteArray* area);
    virtual int FormatErrorOutputSetting(const CByteArray* area, std::string& text);
    virtual int FormatCommunicationMode(const CByteArray* area, std::string& text);
    virtual int FormatCommunicationModeInput(const CByteArray* area, std::string& text);
    virtual int FormatMaximumIONumber(const CByteArray* area, std::string& text);
    virtual int FormatMaximumInputs(const CByteArray* area, std::string& text);
    virtual int FormatMaximumOutputs(const CByteArray* area, std::string& text);
    virtual int FormatRemoteIOSync(const CByteArray* area, std::string& text);
    virtual int FormatRemoteIODigitalSwitch(const CByteArray* area, std::string& text);
    virtual int FormatSmallestExternalScanTime(const CByteArray* area, std::string& text);
    virtual int FormatNetworkDeviceNumber(const CByteArray* area, std::string& text);
    virtual int FormatAutomaticStart(const CByteArray* area);

    // Field checks of the models' function-area dialogs: 0 accepted, -1 refused after an error box
    // owned by the window. They use nothing of the object.
    static int CheckStopInputEdit(TWinControl* owner, TEdit* edit);
    static int CheckResetInputEdit(TWinControl* owner, TEdit* edit);
    static int CheckInternalRelayKeepEdit(TWinControl* owner, TEdit* edit);
    static int CheckCounterKeepEdit(TWinControl* owner, TEdit* edit);
    static int CheckShiftRegisterKeepEdit(TWinControl* owner, TEdit* edit);
    static int CheckDeviceNumberEdit(TWinControl* owner, TEdit* edit);
    static int CheckInternalRelayKeepEditC(TWinControl* owner, TEdit* edit);
    static int CheckCounterKeepEditC(TWinControl* owner, TEdit* edit);
    static int CheckShiftRegisterKeepEditC(TWinControl* owner, TEdit* edit);
    static int CheckDeviceNumberEditC(TWinControl* owner, TEdit* edit);

protected:
    // One command: the port rule, the frame in the port's link mode, the echoes and the reply
    // line (0 the expected letter, 1 a negative reply, -1 a failure).
    int RunCommand(char letter, const std::string& parameters, char expected, int maximum,
                   std::vector<unsigned char>& reply);
    // The character of the status reply ('0' stopped, '1' running, '2' and '3' the same with
    // changed presets); -1 when the command failed.
    int ReadStatusCharacter();
    // The low 16 bits of the value read (ReadOperandValue), stored only when it answers 1.
    int ReadWordByValue(unsigned short& value, const COperand& operand);
    // The block commands: count bytes (at most 4) at the operand's block address, least
    // significant first; an operand at a bit offset is read and written as the bits it covers.
    int ReadMemoryBlock(const COperand& operand, int count, uint32_t& value);
    int WriteMemoryBlock(const COperand& operand, int count, uint32_t value);
    unsigned GetBlockAddress(const COperand& operand, int& bitOffset);
    // A loader's request line ("A" or "@", four count characters, CR), each character echoed and
    // the line acknowledged with "c": 0 read, -1 otherwise.
    int ReadLoaderRequest(std::string& line);
    // The capacity code of the PLC's program from its 10-byte head; -1 on failure.
    int ReadCapacityCode();
    // The upload command for `count` bytes and the bytes that follow it: 0 the reading ended
    // (the caller compares `received`), 1 the PLC refused the command, -1 a failure.
    int ReceiveProgramData(TProgressBar* progress, CByteArray& buffer, std::size_t& received, std::size_t count);

    // Raw blocks of bytes at an address (the program transfers use them as well).
    int ReadBlockBytes(unsigned address, int count, CByteArray& bytes);
    // A write is read back where the line failed in the middle of its data (KvxWriteBlockChecked):
    // `mask` the bits it is for, `held` what the PLC held there, when known.
    int WriteBlockBytes(unsigned address, const CByteArray& bytes, const CByteArray& mask, const CByteArray* held,
                        CByteArray& now);

    // The listing as text (CR LF lines); the models build theirs from the items above.
    virtual std::string FunctionAreaListingText(const CByteArray& area);
    // Writes the listing (replaced whole, or left as it was). The caller opens it, as it does every
    // family's listing, and reports one that was not written.
    bool WriteListingFile(const std::string& fileName, const CByteArray& area);

private:
    // One operand by the rule that covers it (true when none does).
    bool CheckOneOperand(CSymbolTable* symbols, int k, CRungElement* element, std::string& error, bool strict);
    std::string ResolveForCode(const std::string& operand, CSymbolTable* symbols);

    uint16_t m_sotCounter = 0;
    // A label file read only in part, told once the ladder file has opened (veld_labels.cpp).
    std::string m_labelWarning;
};

// Bytes of the line's function area.
inline constexpr int kKvxFunctionAreaSize = 118;
// Offset of the 1:N device number in the function area (bytes 110 and 111 are written 0 with it).
inline constexpr int kKvxFunctionAreaDeviceNumber = 112;
