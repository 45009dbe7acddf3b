#pragma once
// CTesrin is the PLC class of the Lumivex family (this folder holds the Lumivex models). The model
// byte (the extension type) chooses the coil table, the capacities, the label count and the
// operand ranges (tesrin_models.h).
#include "families/tesrin/tesrin_operand.h"
#include "families/norvet_series/family_plc.h"
#include "plc/code_image_probe.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct TesrinInstruction;
struct TPartWriteRequest;
class TProgressBar;

class CTesrin : public CSeriesFamilyPlc<CTesrin, CTesrinOperand> {
public:
    // Extension types of the Lumivex models.
    enum : unsigned char {
        Lumivex10 = 16,
        Lumivex16 = 17,
        Lumivex20Tr = 18,
        Lumivex24 = 19,
        Lumivex40 = 20,
        Lumivex20Ry = 22,
    };
    // Data units of OperandRangeCheck.
    enum : int { UnitBits = 1, UnitWords = 3, UnitDoubleWords = 11 };

    CTesrin();
    ~CTesrin() override = default;

    // --- Overrides of CPlc operations --------------------------------------------------------
    void SetPLCExtensionType(unsigned char type) override;
    std::string GetPlcName() const override;
    std::string GetHelpFileName() const override;
    int GetRightMouseMenuId() override;
    std::string GetPlcDetailString() const override;
    void SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber) override;
    int GetFunctionAreaDeviceNumber(CByteArray* functionArea) override;
    // The coil type of an element kind of an older ladder file, when this model has that
    // instruction; 0 (no element) otherwise, so that the import reports what it left out.
    int GetGenericCoilCode(unsigned short elementKind) override;
    int GetRungCommentMaximumChars() override;
    const int* GetBasicInstructionButtonList() override;
    const int* GetAdvancedInstructionButtonList() override;
    void SetPlcType(CByteArray* settings) override;
    int MnemonicCheck(CLadder* ladder) override;
    int PLCHardwareSettings(TForm* owner, CLadder* ladder) override;
    int FunctionAreaSettings(TForm* owner, CLadder* ladder) override;
    void InitializeFunctionAreaSettings(CByteArray* functionArea) override;
    std::string GetMnemonicToLadderProgramName() override;
    int GetFunctionAreaSize() override;
    // The SOT instances restart and the timer, counter and label tables are emptied.
    void CleanForMnemonicToMachineCodeConversion(CLadder* ladder) override;
    // The rung's machine code, written into its lines; 0, or -1 - the index of the line that
    // could not be encoded.
    int ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder) override;
    long GetMaximumCodeFileSizeInByte() override;
    // The instruction list of a program area (the code image without its tables and function
    // area; the ladder holds the tables already). Null when the code is damaged, the reason in
    // the ladder's error list.
    std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(CByteArray* code, CLadder* ladder) override;
    void MachineCodeLineToMnemonics(unsigned int& address, unsigned int& position, CByteArray* code,
                                    CLadder* ladder) override;
    std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                 const CByteArray& code, CLadder* ladder) override;
    std::string GetPlcTypeName(int modelNumber) override;
    const TFamily& Family() const override;
    TPlcFeatures Features() const override;
    bool CheckOperandRun(const std::string& operand, const std::string& count, int unit,
                         std::string& error) const override;
    // The first word of the inputs and of the outputs is always there.
    bool HasBitWord(unsigned char type, int number, const COperand& next) override;
    // The model byte is function-area byte 2.
    void ReadModelFromFunctionArea(const CByteArray& area) override;
    void WriteModelToFunctionArea(CByteArray& area) const override;
    int GetLabelPoints() override;
    int BytesPerStep() override;
    long GetCodeFileSizeInByte(long programSize) override;
    long GetTotalCodeSize(long programSize) override;
    // Program-area size (the code image without its tables and function area) into function-area
    // bytes 3-5 of the image.
    void SetCodeFileSize(CByteArray& image, long size) override;
    // The check value (from after its own two bytes to the end of the code) and the sum-check
    // table over the program area; `size` is the code size without expansion data.
    void SetCrccOrSumcheckCode(CByteArray& image, CByteArray& tail, long size) override;
    // As SetCodeFileSize, into a function-area array of its own.
    void SetCodeFileSizeToFunArea(CByteArray* functionArea, long size) override;
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) override;
    // The ".CMP" report of the code a document holds against an uploaded one: the tables and the
    // function area of the model's layout byte by byte, the program areas instruction by
    // instruction, each read through its own timer and counter tables; a position that does not
    // decode ends the walk.
    int CodeCompare(const std::string& reportFile, const std::string& codeFile, const CByteArray& code,
                    const std::string& uploadedFile, const CByteArray& uploaded, CLadder* ladder) override;
    // The comment blocks a program carries when it is converted with comments: each rung's
    // comment before its code, the tag table after the END.
    int GetRungCommentCodeSize(CRung* rung) override;
    int AddRungCommentToMachineCode(CByteArray* code, CRung* rung) override;
    int GetTagCommentCodeSize(CLadder* ladder) override;
    int AddTagCommentToMachineCode(CByteArray* code, CLadder* ladder) override;

    // --- Online operations (tesrin_online.cpp) -------------------------------------------------
    // The PLC runs while M8000 is set.
    int ReadStartControlRelayStatus(bool& status) override;
    int SetStartControlRelay() override;
    int ResetStartControlRelay() override;
    int GetMaxmumWaitTimeToStartPlcAfterDownload() override;
    // One timer or counter through ReadNTimerCounterValues; the two kind outputs are left alone.
    bool ReadTimerCounterValues(COperand operand, bool& changed, unsigned int& current, int& kind1,
                                unsigned int& preset, int& kind2) override;
    // Timers, then (only when they were cleared) counters.
    int ClearTimerCounterPresetValues() override;
    // Whole milliseconds, current and longest; both fractions 0.
    int ReadScanTime(unsigned int& current, unsigned int& currentFraction, unsigned int& longest,
                     unsigned int& longestFraction) override;
    void ExcutePLCErrorDialog(TForm* owner) override;
    void ExcutePasswordDialog(TForm* owner, const char* caption, CPlc* plc) override;
    std::string GetScanTimeString(unsigned int milliseconds, unsigned int fraction) override;
    // The password's first 8 bytes as they are (0 where it is shorter).
    void GetInternalProtectCodeString(CByteArray password, char* out) override;
    // The protect request carries those 8 raw bytes, zero bytes included.
    int WriteUserProgramProtect(unsigned char protectionKind, CByteArray password) override;
    int GetRangeToLastWordMonitorOperand(COperand operand) override;
    // 40 status characters, the type code the fourth.
    std::size_t StatusLength() const override;
    std::size_t StatusTypeCodeAt() const override;
    bool CanWordMonitor(COperand operand) override;

    // --- Program transfer (tesrin_transfer.cpp) ------------------------------------------------
    // The code file goes whole (at most the model's largest code file), announced by its length
    // in 8 hex digits.
    int ProgramSendBinary(const CByteArray& code, TProgressBar* progress) override;
    int ProgramSendAscii(const CByteArray& code, TProgressBar* progress) override;
    // The 18-byte request: model character and an 8-character size field; one attempt.
    int SendRequestProgramTransfer(char direction, char subCommand, char* device, char* size) override;
    // As the Norvet series, with two-digit reply codes at bytes 4-5.
    int VerifyReply(unsigned char* reply, unsigned int length) override;
    int GenericNGCodeFromAckCode(unsigned int code) override;
    // An upload acknowledgement names the model (its character) and the program-area size in 8
    // hex digits; the size is the whole code image of that model.
    bool IsUploadAcknowledgement(const unsigned char* reply, std::size_t length) override;
    // Sets the model from the reply's model character.
    int GetProgramSizeFromReplyMessage(unsigned char* reply) override;

    // --- Instruction checks (the Norvet-series slots this family replaces) -------------------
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

    // --- Own virtual operations, in their fixed order ----------------------------------------
    // The instruction checks this family adds. Each takes (symbol table or null, error text out,
    // element, operand position or -1 for every position, strict flag).
    // XOR of the image positions start..end (the tail after the main array); a position past the
    // end reads as 0xFF, start after end gives 0.
    /* 210 */ virtual int CalculateSumCheck(unsigned int start, unsigned int end, CByteArray& image, CByteArray& tail);
    /* 211 */ virtual bool IsDREQTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 212 */ virtual bool IsBMOVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 213 */ virtual bool IsNRSTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 214 */ virtual bool IsIBMVTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 215 */ virtual bool IsXCHGTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 216 */ virtual bool IsICMPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 217 */ virtual bool IsROOTTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 218 */ virtual bool IsSUMTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 219 */ virtual bool IsIncrementTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 220 */ virtual bool IsBCDLSTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 221 */ virtual bool IsHexToBCDTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 222 */ virtual bool IsDataDivideTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 223 */ virtual bool IsDataCombineTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 224 */ virtual bool IsHexToASCIITypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 225 */ virtual bool IsASCIIToHexTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 226 */ virtual bool IsCDISPTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 227 */ virtual bool IsLabelJumpTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 228 */ virtual bool IsLabelTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 229 */ virtual bool IsDJNZTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 230 */ virtual bool IsXYConvertFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 231 */ virtual bool IsCVXTYFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 232 */ virtual bool IsAVRGFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 233 */ virtual bool IsWeekTableTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 234 */ virtual bool IsNWordSetTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 235 */ virtual bool IsPIDFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 236 */ virtual bool IsIOREFFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 237 */ virtual bool IsWeekTimerFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 238 */ virtual bool IsPulsFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 239 */ virtual bool IsRampFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 240 */ virtual bool IsWSFTFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 241 */ virtual bool IsIBMV_MSFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 242 */ virtual bool IsENCOFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 243 */ virtual bool IsDECOFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 244 */ virtual bool IsBCNTFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 245 */ virtual bool IsALTFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 246 */ virtual bool IsDTIMFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 247 */ virtual bool IsEIFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 248 */ virtual bool IsTTIMFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 249 */ virtual bool IsBCDLSFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    /* 250 */ virtual bool IsZRNFormatTypeInstructionValid(CSymbolTable*, std::string&, CRungElement*, int, bool);
    // (251-253: the operand decoding of the machine code.)
    /* 254 */ virtual bool IsBookType();

    // --- Non-virtual members ------------------------------------------------------------------
    // The display name of any model ("Lumivex-24" for a type it does not name), whatever the
    // object's own.
    static std::string GetLumivexTypeName(unsigned char type);
    // No stop input and no reset input (bytes 6 and 7 of the function area).
    static void ClearStopResetInput(CByteArray& functionArea);
    // The last number of an operand area on this PLC's model (keys: 2 inputs, 3 outputs,
    // 4 internal relays, 5 special internal relays, 9 shift registers, 6 timers, 7 counters,
    // 8 data registers, 26 special data registers); -1 for an area the model does not have.
    int GetOperandEndNo(unsigned char key) const;
    // True when the block of `count` units (UnitBits, UnitWords, UnitDoubleWords) that starts at
    // the operand lies wholly inside one address area of the model being edited (the active
    // ladder window's, as for every operand check). An empty operand passes and leaves `error`
    // alone; a constant always passes. On failure `error` holds the message for the user.
    bool OperandRangeCheck(const std::string& operand, const std::string& count, int unit, std::string& error) const;
    // The instruction table row of a mnemonic line, and of a decoded instruction id and
    // sub-code; null when there is none.
    static const TesrinInstruction* GetInstruction(CMnemonicList* list, int index);
    // The validator of each coil type, for the operand check (rung_validation.cpp).
    static std::span<const rung_rules::ValidatorRow<CTesrin>> Validators();
    static const TesrinInstruction* GetInstructionFromCode(unsigned short id, unsigned char subCode);
    // Reads the comment block at `index` (a rung comment into the ladder's comment tree, the tag
    // table into "upload.sym") and moves `index` past it. False when the block is damaged (it runs
    // past the code, or a rung comment's length field is too small); a tag table that cannot be
    // written is reported in the ladder's error list and decoding goes on.
    bool SetCommentToLadder(const CByteArray& code, unsigned& index, CLadder* ladder);
    // Moves `index` past the comment block there, taking it nowhere (no ladder, no "upload.sym");
    // false when the block is damaged, as SetCommentToLadder.
    static bool StepOverCommentBlock(const CByteArray& code, unsigned& index);
    // Fills the ladder's label address table from its converted program: the PLC address of the
    // LABEL instruction of each label number (0 where there is none).
    void SetLabelAddressTable(CLadder* ladder);
    // True when some LABEL of the converted program is not where the label table says.
    bool ChkLabelAddress(CLadder* ladder);
    // The timer, counter and label tables in front of a code image's sum-check table lie outside
    // its check values: they must be what the image's decoded program gives (every line with its
    // code address, as the decoder leaves it). Empty when they are, else what differs, naming
    // the first table that does.
    std::string CheckCodeTables(CMnemonicList& program, const CByteArray& image);
    // Recognises a code image of this family by its check value; sets the model from the image.
    // A file shorter than its tables and function area is none, however its bytes happen to
    // check. The code-file type detection asks it first (ProbeLumivexCodeImage, which also names
    // the damage of an image it refuses).
    bool CheckCodFile(long size, CByteArray& image);
    // The check value covers the whole code, which runs far past the Norvet series' largest file.
    unsigned int CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code, CByteArray& second) override;
    // Sets the model from the function area a code image carries: of the layout a whole image is
    // found in; of another image, byte 2 of the small layout's function area when that names the
    // Lumivex-10, else of the large layout's (an image too short for that: the Lumivex-10).
    void AnalizePlcExtentionCode(CByteArray image);

    // Block read of `count` (1 to 50) consecutive timers or counters from `first`: current value,
    // preset and status word of each, appended to `values`. False, values unchanged, on failure.
    bool ReadNTimerCounterValues(COperand first, int count, std::vector<unsigned short>& values);
    // A download during run: the request announcing the move and the write, then the data frame
    // (`data`, at most 32761 bytes). True; throws CommunicationErrorException or
    // MemoryAllocationErrorException. Offsets count from the start of the program area.
    bool ProgramPartDownload(int mode, unsigned short writeOffset, unsigned short writeLength,
                             unsigned short moveSource, unsigned short moveTarget, unsigned short moveLength,
                             unsigned short flags, CByteArray* data, TProgressBar* progress);
    // Confirms the timer and counter presets changed in the PLC; the port must be open.
    bool ConfirmTCPresetValue();
    // The same for the request the partial write worked out, as the download-during-run dialog sends it.
    bool ProgramPartDownload(const TPartWriteRequest& request, unsigned char blockFlags, CByteArray* data, TProgressBar* progress);

    // The SOTU and SOTD instances of a conversion: numbered from 0 in program order.
    unsigned int NextSotInstance() { return m_sotCounter++; }
    void ResetSotCounter() { m_sotCounter = 0; }
    // The next instances come after `next` at the least (a part of a program converted again).
    void ContinueSotInstancesFrom(unsigned int next) { m_sotCounter = std::max(m_sotCounter, next); }

private:
    unsigned int m_sotCounter = 0;
};

// A new Lumivex-family PLC (model Lumivex-24).
std::unique_ptr<CTesrin> NewTesrin();

// Whether a code image is a Lumivex one (a model byte in its layout's function area and a program
// size field that fits the file) and whole (size fields, check value and sum-check table right):
// the family's code-file check (CTesrin::CheckCodFile) first, which names the model; an image it
// refuses is refused in the words of the layout it claims.
TCodeImageProbe ProbeLumivexCodeImage(const CByteArray& image);
// The model byte of the layout a whole Lumivex image is found in; 0 when it is not one.
unsigned char LumivexCodeImageModel(const CByteArray& image);
