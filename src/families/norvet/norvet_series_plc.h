#pragma once
// The PLC class of the Norvet series: the base of the Norvet and Halvic models and of the
// Lumivex and Dravon family classes. Its own virtual operations follow those of CPlc in a fixed
// order that every derived class keeps.
#include "conversion/converting_plc.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LDR_INFO;
class CErrorList;
class CRung;
class TFile;
namespace NorvetDecoder {
enum class TStatus;
}
struct CoilTypeB;
struct NorvetInstruction;

// Size of the buffers the status reads fill (ReadStatus, ReadUserCommunicationStatus,
// ReadCommunicationMode): the texts are shorter and are ended by a zero byte.
inline constexpr int kNorvetStatusTextSize = 64;

class CNorvetSeriesPlc : public CConvertingPlc {
public:
    CNorvetSeriesPlc();
    ~CNorvetSeriesPlc() override = default;

    // --- Overrides of CPlc operations --------------------------------------------------------
    int SelectDevice(int deviceNumber) override;
    int GetMaxDeviceNumber() const override;
    void SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber) override;
    int GetFunctionAreaDeviceNumber(CByteArray* functionArea) override;
    bool IsAllocationNumberValid(const std::string& operand) override;
    bool IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols, bool undefinedIsError) override;
    bool IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element, std::string& error,
                        bool undefinedIsError) override;
    bool IsOperandValid(int operandIndex, unsigned short coilType, const std::string& operand,
                        std::string& error) override;
    // Null for an empty text; otherwise a new Norvet-series operand.
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override;
    int GetGenericCoilCode(unsigned short elementKind) override;
    int GetRungCommentMaximumChars() override;
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override;
    bool ProcessDefault(std::string& error, const IOperandElement* element) override;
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
    std::string GetPlcType(CByteArray* settings) override;
    bool IsValidInstructionCode(unsigned int coilType) override;
    unsigned int CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second) override;
    void GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits, std::string& parity,
                                std::string& stopBits) override;
    void GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits, std::string& parity,
                                   std::string& stopBits) override;
    IPlcWindow* CreatePLCStatusDialog(TForm* owner) override;
    void RunPLCStatusMonitor(MonitorValues* values) override;
    std::unique_ptr<CPlc> CloneForLine() const override;
    void ShowWhatTheLineRead(CPlc& lineCopy) override;
    void ExcutePLCErrorDialog(TForm* owner) override;
    void ExcutePasswordDialog(TForm* owner, const char* protectStatus, CPlc* plc) override;
    int PLCHardwareSettings(TForm* owner, CLadder* ladder) override;
    // The base and expansion units the hardware settings stored with the document.
    void ParseHardwareSettingsData() override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    bool HasBitPushCapability() override;
    const TFamily& Family() const override;
    TPlcFeatures Features() const override;
    // The inputs 15-17 and 35-37 and the outputs 12-17 and 32-37 are always there; M280-M287 lie
    // before the special relays and have no word.
    bool HasBitWord(unsigned char type, int number, const COperand& next) override;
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
    std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                 const CByteArray& code, CLadder* ladder) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;

    // --- Own virtual operations, in their fixed order ----------------------------------------
    /* 118 */ virtual std::unique_ptr<CByteArray> ProgramReceiveAscii(const std::string& codeFile, TProgressBar* progress);
    /* 119 */ virtual std::unique_ptr<CByteArray> ProgramReceiveBinary(const std::string& codeFile, TProgressBar* progress);
    /* 120 */ virtual int ProgramSendAscii(const CByteArray& code, TProgressBar* progress);
    /* 121 */ virtual int ProgramSendBinary(const CByteArray& code, TProgressBar* progress);
    /* 122 */ virtual int ProgramSendToLoader(const CByteArray& code, TProgressBar* progress);
    /* 123 */ virtual std::unique_ptr<CByteArray> ProgramReceiveFromLoader(const std::string& codeFile, TProgressBar* progress);
    /* 124 */ virtual bool IsLODTypeInstructionValid(CSymbolTable* symbols, std::string& error, CRungElement* element,
                                                     int operandIndex, bool undefinedIsError);
    /* 125 */ virtual bool IsOUTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 126 */ virtual bool IsSETTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 127 */ virtual bool IsTIMTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 128 */ virtual bool IsCNTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 129 */ virtual bool IsSFRTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 130 */ virtual bool IsMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 131 */ virtual bool IsIMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 132 */ virtual bool IsCMPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 133 */ virtual bool IsADDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 134 */ virtual bool IsSFTLTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 135 */ virtual bool IsCLKTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 136 */ virtual bool IsDISPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 137 */ virtual bool IsDGRDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 138 */ virtual bool IsANLGTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 139 */ virtual bool IsPULSTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 140 */ virtual bool IsATODTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 141 */ virtual bool IsHSC0TypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 142 */ virtual bool IsHSC1TypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 143 */ virtual bool IsTXDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 144 */ virtual bool IsMACROTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 145 */ virtual bool IsCMP2TypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 146 */ virtual bool ProcessUndefinedRepeatField(std::string& error, CRungElement* element, bool undefinedIsError);
    /* 147 */ virtual bool IsValidRepeatField(COperand* operand, unsigned short allowedTypes, std::string& error,
                                              CRungElement* element, bool undefinedIsError, uint32_t minimum,
                                              uint32_t maximum);
    /* 148 */ virtual bool IsUpCounterOperand(const std::string& operand);
    /* 149 */ virtual bool IsDualPulseCounterOperand(const std::string& operand);
    /* 150 */ virtual bool IsUpDownCounterOperand(const std::string& operand);
    /* 151 */ virtual int GetAdvancedInstructionOperandChukanCode(const std::string& operand);
    /* 152 */ virtual unsigned char NetGetDeviceNumber();
    /* 153 */ virtual std::string GetScanTimeString(unsigned int first, unsigned int second);
    /* 154 */ virtual int ResetPLC();
    /* 155 */ virtual int InitializeDataLinkCommunication();
    /* 156 */ virtual int ReadStatus(char* status, unsigned char deviceNumber);
    /* 157 */ virtual int ReadStatus(char* status);
    /* 158 */ virtual int ReadCalendarClock(std::string& calendar);
    /* 159 */ virtual int ReleaseUserProgramProtect(CByteArray password);
    /* 160 */ virtual int WriteUserProgramProtect(unsigned char protectionKind, CByteArray password);
    /* 161 */ virtual void GetInternalProtectCodeString(CByteArray code, char* out);
    /* 162 */ virtual int ReadUserProgramProtectCode(CByteArray& code);
    /* 163 */ virtual int ReadHighSpeedCounter(int counter, int& mode, unsigned long& current, unsigned long& preset);
    /* 164 */ virtual int ReadUserCommunicationStatus(char* out);
    /* 165 */ virtual int ReadCommunicationMode(char* out);
    /* 166 */ virtual void UserCommunicationMonitor(char* out);
    /* 167 */ virtual void ReadReceiveBuffer(char* out);
    /* 168 */ virtual void ReadTransmmitBuffer(char* out);
    /* 169 */ virtual int GetProgramSizeFromReplyMessage(unsigned char* reply);
    /* 170 */ virtual int SendReplyToLoader(char code, char* a, char* b, char* c);
    /* 171 */ virtual int SendReplyToLoaderUpload(char code, char* a, char* b);
    /* 172 */ virtual int SendRequestProgramTransfer(char kind, char form, char* a, char* b);
    /* 173 */ virtual int WriteOneByteOperand(COperand operand, unsigned char value);
    /* 174 */ virtual int WriteOneWordOperand(COperand operand, unsigned short value);
    /* 175 */ virtual int WriteNWordOperand(COperand operand, std::vector<unsigned short>& values);
    /* 176 */ virtual int WriteNByteOperand(COperand operand, CByteArray& values);
    /* 177 */ virtual int WriteNByteOperand(char typeLetter, unsigned int number, CByteArray& values);
    /* 178 */ virtual int ReadOneByteOperand(COperand operand, unsigned char& value);
    /* 179 */ virtual int ReadOneWordOperand(COperand operand, unsigned short& value);
    /* 180 */ virtual int ReadNWordOperand(COperand operand, int count, std::vector<unsigned short>* values);
    /* 181 */ virtual int ReadNByteOperand(COperand operand, int count, CByteArray& values);
    /* 182 */ virtual int ReadNByteOperand(char typeLetter, unsigned int number, int count, CByteArray& values);
    /* 183 */ virtual int ReadTimerCounterCurrentValues(COperand operand, int count, std::vector<unsigned short>& values);
    /* 184 */ virtual int ReadTimerCounterPresetValues(COperand operand, int count, std::vector<unsigned short>& values);
    /* 185 */ virtual int CheckDeviceNo(char typeLetter, unsigned short number, int count);
    /* 186 */ virtual int ReadOstra100LadderFile(const std::string& fileName, CLadder* ladder);
    /* 187 */ virtual int ReadOstra200LadderFile(const std::string& fileName, CLadder* ladder);
    // Adds one record (one grid line) to the rung being built; answers the rung id of the next
    // record: rungId while the rung goes on, rungId + 1 when it ends here.
    /* 188 */ virtual int ReadOstraRecord(int rungId, LDR_INFO* header, CSymbolTable* symbols, CoilTypeB* cells);
    // The blocks follow the records; both raise OstraFileError when the file holds fewer blocks
    // than its header names. The first answers the position after its blocks.
    /* 189 */ virtual std::int64_t ProcessTxdRxdData(CLadder* ladder, TFile& file, unsigned int blocks);
    /* 190 */ virtual void ConvertMoveToMacroInstruction(CLadder* ladder, TFile& file, unsigned int blocks);
    /* 191 */ virtual int GenericNGCodeFromAckCode(unsigned int code);
    /* 192 */ virtual int GenericNGCodeFromNackCode(unsigned int code);
    /* 193 */ virtual int VerifyReply(unsigned char* reply, unsigned int length);
    /* 194 */ virtual void FUN01StopInputNumber(CByteArray* functionArea, std::string& line);
    /* 195 */ virtual void FUN02ResetInputNumber(CByteArray* functionArea, std::string& line);
    /* 196 */ virtual void FUN03InternalRelayKeepDesignation(CByteArray* functionArea, std::string& line);
    /* 197 */ virtual void FUN04ShiftRegisterKeepDesignation(CByteArray* functionArea, std::string& line);
    /* 198 */ virtual void FUN05ProcessingModeSelection(CByteArray* functionArea, std::string& line);
    /* 199 */ virtual void FUN06EdgeSelectionForCatchInput(CByteArray* functionArea, std::string& line);
    /* 200 */ virtual void FUN07InputFilterTimeSelection(CByteArray* functionArea, std::string& line);
    /* 201 */ virtual void FUN08LoaderPortCommunicationModeSetting(CByteArray* functionArea, std::string& line);
    /* 202 */ virtual void FUN09PLCAddressForNetworkCommunication(CByteArray* functionArea, std::string& line);
    /* 203 */ virtual void FUN10ControlDataRegisterSetting(CByteArray* functionArea, std::string& line);
    /* 204 */ virtual int ReadHscOperand(unsigned short counter, unsigned long& current, unsigned long& preset);
    /* 205 */ virtual int GetRangeToLastWordMonitorOperand(COperand operand);
    /* 206 */ virtual bool CanWordMonitor(COperand operand);
    /* 207 */ virtual bool IsComMacroFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 208 */ virtual int DataClear(char kindLetter);
    // A block read of `count` bytes of `typeLetter` from `operand`, laid out where the program may
    // choose so that its answer is told by its length from the answers the line took lately
    // (NorvetAnswerLengthApart): a few bytes more are read where the model has the operands beside
    // the block, and dropped. Result as the letter form.
    int ReadNByteOperandApart(char typeLetter, const COperand& operand, int count, CByteArray& values);
    // The letter form's read of `readCount` bytes from `number`, of which the `count` bytes from
    // `dropFront` on are appended to values.
    int ReadNByteBlock(char typeLetter, unsigned int number, int count, int readCount, int dropFront,
                       CByteArray& values);

    // The status reply of the model: how many characters it holds, and which of them is the type
    // code.
    virtual std::size_t StatusLength() const;
    virtual std::size_t StatusTypeCodeAt() const;

    // The one-instruction decoder of the family that the program walk of MachineCodeToMnemonics
    // calls: the lines of the instruction at position with both counters moved past it (see
    // NorvetDecoder::TInstructionDecoder); the errors receive what goes wrong without stopping.
    virtual std::unique_ptr<CMnemonicList> DecodeInstruction(unsigned& address, unsigned& position,
                                                             const CByteArray& code, CLadder* ladder,
                                                             CErrorList* errors, NorvetDecoder::TStatus& status);

    // The acknowledgement of an upload request (`length` bytes up to and including the CR, the
    // frame check already passed): true when ACK, '1' and the family's size fields are well formed
    // and name a size this family can hold; GetProgramSizeFromReplyMessage then gives the size.
    virtual bool IsUploadAcknowledgement(const unsigned char* reply, std::size_t length);

    // --- Non-virtual members ------------------------------------------------------------------
    unsigned char GetPLCMasterType() const { return m_masterType; }
    unsigned char GetProcessorType() const { return m_processorType; }
    // Inputs, outputs and internal relays are numbered with an octal last digit: the decimal
    // number n read as such, (n / 10) * 8 + n % 10, cut to its low 8 bits (17 is 15).
    static unsigned char ConvertQuorOctalToInteger(unsigned short n);

    // Instruction table queries (the table itself is in norvet_instruction_table.h).
    static const NorvetInstruction* GetInstruction(CMnemonicList* list, int index);
    // The opcode of the row of line `index`; 255 when its mnemonic is empty or has no row.
    static unsigned char GetOperatorChukanCode(CMnemonicList* list, int index);
    // The number of lines the instruction at line `index` takes: its row's lines, one more when
    // the row has a repeat field and one of its operand lines is marked for repeat; -1 when the
    // mnemonic has no row. A list that ends inside the instruction is read as far as it goes.
    static int GetNumberOfOperands(CMnemonicList* list, int index);
    // Checks a request frame a hand-held loader sent, a text of `length` characters (its buffer
    // holds one byte more, as ReadPortLine leaves it): its block check, ENQ first and `expected`
    // from byte 4 on. 1 accepted; 0 with the error counted on the PLC's port (kind 8 for a block
    // check that does not match, else kind 7).
    int VerifyRequest(const unsigned char* request, const unsigned char* expected, unsigned length);
    // The model codes change through the hardware settings and an imported ladder's settings.
    void SetPLCMasterType(unsigned char type) { m_masterType = type; }
    void SetProcessorType(unsigned char type) { m_processorType = type; }

protected:
    // A download straight to the PLC: the port opened (monitoring on it stopped), then the image
    // read with the size field its request announces, the request, the block and the final reply;
    // the port is closed on every way out. The reader throws FileReadErrorException for code that
    // holds no whole image.
    using TDownloadImageReader = std::function<CByteArray(std::string& sizeField)>;
    int SendProgramImage(const TDownloadImageReader& readImage, TProgressBar* progress, bool binary);

private:
    int ProgramSendDirect(const CByteArray& code, TProgressBar* progress, bool binary);
    int ReadOstraLadderFile(const std::string& fileName, CLadder* ladder, bool version200);
    void FinishOstraRung();

    // State of an OSTRA import, alive only during ReadLadderFile: the rung being built (owned by
    // the document), its next grid line and the number of following file rungs that continue it.
    CRung* m_importRung = nullptr;
    int m_importLine = 0;
    int m_mergeCount = 0;
    // Set by ReadLabelFile when the label file ended early; told once the ladder has been read.
    std::string m_labelWarning;

    unsigned char m_masterType = 4;
    unsigned char m_processorType = 0;
};
