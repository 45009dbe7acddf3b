#pragma once
// families/sorbel/ holds the Dravon controllers; their PLC class keeps the name CSorbel.
// The PLC class of the Dravon controllers: one coil table and one set of capacities for every
// CPU model.
#include "families/sorbel/sorbel_operand.h"
#include "families/norvet_series/family_plc.h"

#include <memory>
#include <span>
#include <string>

struct SorbelInstruction;

class CSorbel : public CSeriesFamilyPlc<CSorbel, CSorbelOperand> {
public:
    CSorbel();
    ~CSorbel() override = default;

    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    void SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber) override;
    int GetFunctionAreaDeviceNumber(CByteArray* functionArea) override;
    int GetGenericCoilCode(unsigned short elementKind) override;
    int GetRungCommentMaximumChars() override;
    const int* GetBasicInstructionButtonList() override;
    const int* GetAdvancedInstructionButtonList() override;
    void SetPlcType(CByteArray* settings) override;
    int MnemonicCheck(CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    std::string GetMnemonicToLadderProgramName() override;
    int GetFunctionAreaSize() override;
    long GetMaximumCodeFileSizeInByte() override;
    std::string GetPlcTypeName(int modelNumber) override;
    const TFamily& Family() const override;
    TPlcFeatures Features() const override;
    int GetLabelPoints() override;

    // Element and operand checks.
    bool IsUpCounterOperand(const std::string& operand) override;         // C2-C31
    bool IsDualPulseCounterOperand(const std::string& operand) override;  // C0
    bool IsUpDownCounterOperand(const std::string& operand) override;     // C1
    bool IsLODTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsOUTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsSETTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsTIMTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsCNTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsSFRTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsIMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsCMPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsADDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsSFTLTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsDISPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsDGRDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsTXDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;
    bool IsMACROTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool) override;

    // Conversion to machine code.
    void CleanForMnemonicToMachineCodeConversion(CLadder* ladder) override;
    // 0 when every instruction was encoded, else -1 - the index of the line that could not be.
    int ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder) override;

    // Code file: sizes in whole 2000-byte blocks after the function area, and the check values.
    unsigned int CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second) override;
    long GetCodeFileSizeInByte(long total) override;
    void SetCodeFileSize(CByteArray& code, long size) override;
    void SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size) override;
    // Comment blocks inside the program area.
    int GetRungCommentCodeSize(CRung* rung) override;
    int AddRungCommentToMachineCode(CByteArray* code, CRung* rung) override;
    int GetTagCommentCodeSize(CLadder* ladder) override;
    int AddTagCommentToMachineCode(CByteArray* code, CLadder* ladder) override;

    // Decoding: the one instruction at a position (the Norvet-series program walk calls it).
    std::unique_ptr<CMnemonicList> DecodeInstruction(unsigned& address, unsigned& position, const CByteArray& code,
                                                     CLadder* ladder, CErrorList* errors,
                                                     NorvetDecoder::TStatus& status) override;
    void MachineCodeLineToMnemonics(unsigned int& address, unsigned int& position, CByteArray* code,
                                    CLadder* ladder) override;
    std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                 const CByteArray& code, CLadder* ladder) override;

    // Function area: the settings dialog, its listing; no hardware settings dialog.
    int PLCHardwareSettings(TForm* owner, CLadder* ladder) override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;

    // Online operations (sorbel_online.cpp): the PLC runs while M8000 is set; timers and
    // counters are read in blocks; the protect code travels as 32 hex characters.
    int ReadStartControlRelayStatus(bool& status) override;
    int SetStartControlRelay() override;
    int ResetStartControlRelay() override;
    int GetMaxmumWaitTimeToStartPlcAfterDownload() override;
    bool ReadTimerCounterValues(COperand operand, bool& changed, unsigned int& current, int& firstKind,
                                unsigned int& preset, int& secondKind) override;
    std::string GetScanTimeString(unsigned int milliseconds, unsigned int fraction) override;
    void GetInternalProtectCodeString(CByteArray password, char* out) override;
    int GetRangeToLastWordMonitorOperand(COperand operand) override;
    bool CanWordMonitor(COperand operand) override;
    // The family's error-code and password dialogs, through its dialog interface.
    void ExcutePLCErrorDialog(TForm* owner) override;
    void ExcutePasswordDialog(TForm* owner, const char* protectStatus, CPlc* plc) override;

    // Program transfer (sorbel_transfer.cpp): a code file goes as long as its header says, the
    // size in 4 hex digits; an upload's acknowledgement names the size the same way.
    int ProgramSendAscii(const CByteArray& code, TProgressBar* progress) override;
    int ProgramSendBinary(const CByteArray& code, TProgressBar* progress) override;
    int GetProgramSizeFromReplyMessage(unsigned char* reply) override;
    // ACK, device, '1' and 4 hex digits that name a Dravon file size.
    bool IsUploadAcknowledgement(const unsigned char* reply, std::size_t length) override;

    // --- Own virtual operations, in their fixed order ----------------------------------------
    /* 210 */ virtual unsigned CalculateSumCheck(unsigned start, unsigned end, CByteArray& first, CByteArray& second);
    virtual bool IsDREQTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsBMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsNRSTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsIBMVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsXCHGTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsICMPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsROOTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsSUMTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsIncrementTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsBCDLSTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsHexToBCDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsDataDivideTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsDataCombineTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsHexToASCIITypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsASCIIToHexTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsCDISPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsLabelJumpTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsLabelTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsDJNZTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsXYConvertFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsCVXTYFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsAVRGFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsWeekTableTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsNWordSetTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    virtual bool IsPIDFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    // Current value, preset and status word of `count` (1 to 50) timers or counters from `first`
    // on, three words each, appended to `values`; false, `values` unchanged, on any failure.
    virtual bool ReadNTimerCounterValues(COperand first, int count, std::vector<unsigned short>& values);


    // The instruction-table record of a mnemonic line; null for an operand line or an unknown text.
    static const SorbelInstruction* GetInstruction(CMnemonicList* list, int index);
    // The validator of each coil type, for the operand check (rung_validation.cpp).
    static std::span<const rung_rules::ValidatorRow<CSorbel>> Validators();
};

// A new Dravon-family PLC.
std::unique_ptr<CSorbel> NewSorbel();
