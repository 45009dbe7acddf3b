#pragma once
// The abstract base of every PLC family. The ladder document owns one; the editor, the
// conversion, the dialogs, the link layer and the monitoring cycle talk to a PLC only through the
// virtual operations below. Their order is fixed: family classes append their own after them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays.h"
#include "plc/coil_table.h"
#include "plc/element_queries.h"
#include "plc/link/communication_data.h"   // ComPortIndexFromName
#include "plc/monitor_values.h"
#include "plc/operand.h"
#include "plc/plc_features.h"

class CLadder;
class CRung;
class CRungElement;
class CSymbolTable;
class CMnemonicList;
class CErrorList;
class CParseTreeStack;
class TForm;
class TProgressBar;
class IPlcWindow;
struct TFamily;


class CPlc {
public:
    // The operand-type mask with every bit set: an operand field that takes any operand.
    static constexpr unsigned short AllOperands = 0xFFFF;

    CPlc();
    virtual ~CPlc();
    CPlc(const CPlc&) = delete;
    CPlc& operator=(const CPlc&) = delete;

    // --- Virtual operations, in their fixed order ---------------------------------------------
    /*   0 */ virtual void SetPLCExtensionType(unsigned char type);
    /*   1 */ virtual std::string GetPlcName() const = 0;
    /*   2 */ virtual std::string GetHelpFileName() const = 0;
    /*   3 */ virtual int GetRightMouseMenuId() = 0;
    /*   4 */ virtual std::string GetPlcDetailString() const = 0;
    /*   5 */ virtual int GetMaxDeviceNumber() const = 0;
    /*   6 */ virtual int SelectDevice(int deviceNumber);
    /*   7 */ virtual void SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber) = 0;
    /*   8 */ virtual int GetFunctionAreaDeviceNumber(CByteArray* functionArea) = 0;
    /*   9 */ virtual std::string HelpFileName();
    /*  10 */ virtual void ReadSettings(const std::string& settingsFile);
    /*  11 */ virtual bool IsAllocationNumberValid(const std::string& operand);
    /*  12 */ virtual bool IsValidRange(COperand* first, int count);
    /*  13 */ virtual bool IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols,
                                              bool undefinedIsError) = 0;
    /*  14 */ virtual bool IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element,
                                          std::string& error, bool undefinedIsError) = 0;
    /*  15 */ virtual bool IsOperandValid(int operandIndex, unsigned short coilType, const std::string& operand,
                                          std::string& error) = 0;
    /*  16 */ virtual std::string LookupOperand(const ITagLookup* symbols, const std::string& operand);
    // May be null (a family answers nothing for an empty text).
    /*  17 */ virtual std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand);
    /*  18 */ virtual std::string GetAllocationNumber(const std::string& operand, const ITagLookup* symbols);
    /*  19 */ virtual int GetGenericCoilCode(unsigned short elementKind) = 0;
    /*  20 */ virtual int GetRungCommentMaximumChars() = 0;
    /*  21 */ virtual bool IsValidOperand(COperand* operand, unsigned short allowedTypes, std::string& error,
                                          const IOperandElement* element, bool undefinedIsError);
    /*  22 */ virtual bool IsValidOperand(COperand* operand, unsigned short allowedTypes, std::string& error,
                                          const IOperandElement* element, bool undefinedIsError, uint32_t minimum,
                                          uint32_t maximum);
    /*  23 */ virtual bool IsValidPresetValue(COperand* operand, unsigned short allowedTypes, std::string& error,
                                              const IOperandElement* element, bool undefinedIsError, uint32_t minimum,
                                              uint32_t maximum);
    /*  24 */ virtual bool IsAllocationNumberValid(COperand* operand, std::string& error);
    /*  25 */ virtual bool IsUndefinedAllowed(std::string& error, bool undefinedIsError, int messageId);
    /*  26 */ virtual bool ProcessDefault(std::string& error, const IOperandElement* element);
    /*  27 */ virtual bool IsValidIndirectOperand(COperand* operand, unsigned short allowedTypes, std::string& error,
                                                  const IOperandElement* element, bool undefinedIsError,
                                                  uint32_t minimum, uint32_t maximum);
    /*  28 */ virtual int IsRunning() = 0;
    /*  29 */ virtual int Start(TForm* owner, unsigned int budget);
    /*  30 */ virtual int Stop(TForm* owner, unsigned int budget);
    /*  31 */ virtual int ReadStartControlRelayStatus(bool& status) = 0;
    /*  32 */ virtual int SetStartControlRelay() = 0;
    /*  33 */ virtual int ResetStartControlRelay() = 0;
    /*  34 */ virtual int GetMaxmumWaitTimeToStartPlcAfterDownload();
    /*  35 */ virtual int ReadOperand(unsigned char unit, COperand operand, unsigned long& value) = 0;
    /*  36 */ virtual int WriteOperand(unsigned char unit, COperand operand, unsigned long value) = 0;
    /*  37 */ virtual int ReadOneBitOperand(COperand operand, unsigned short& value) = 0;
    /*  38 */ virtual int WriteOneBitOperand(COperand operand, unsigned short value) = 0;
    /*  39 */ virtual bool ReadTimerCounterValues(COperand operand, bool& status, unsigned int& currentValue,
                                                  int& value2, unsigned int& value3, int& value4) = 0;
    /*  40 */ virtual int AreAnyTimerCounterPresetsModified() = 0;
    /*  41 */ virtual int ClearTimerCounterPresetValues() = 0;
    /*  42 */ virtual int ReadPlcFirmwareVersion(unsigned int& version) = 0;
    /*  43 */ virtual int ClearErrorStatus() = 0;
    /*  44 */ virtual int ReadErrorStatus(std::vector<unsigned short>* errorWords) = 0;
    /*  45 */ virtual int ReadScanTime(unsigned int& t1, unsigned int& t2, unsigned int& t3, unsigned int& t4) = 0;
    /*  46 */ virtual bool WriteCodeFile(const std::string& fileName, const char* bytes, unsigned int length);
    /*  47 */ virtual void WriteLabelFile();
    /*  48 */ virtual void WriteLadderFile(CLadder* ladder);
    /*  49 */ virtual int ReadLabelFile(int fileType, const std::string& fileName, CSymbolTable* symbols) = 0;
    /*  50 */ virtual int ReadLadderFile(int fileType, const std::string& fileName, CLadder* ladder) = 0;
    /*  51 */ virtual std::unique_ptr<CByteArray> ProgramUpload(int source, int form, const std::string& codeFile,
                                                TProgressBar* progress) = 0;
    // Sends `code`, the code the document holds (never a file read again at this point).
    /*  52 */ virtual int ProgramDownload(int target, int form, const CByteArray& code,
                                          TProgressBar* progress) = 0;
    /*  53 */ virtual const int* GetBasicInstructionButtonList();
    /*  54 */ virtual const int* GetAdvancedInstructionButtonList();
    /*  55 */ virtual void SetPlcType(CByteArray* settings) = 0;
    /*  56 */ virtual std::string GetPlcType(CByteArray* settings) = 0;
    /*  57 */ virtual bool IsValidInstructionCode(unsigned int coilType);
    /*  58 */ virtual bool IsValidCoilName(const std::string& name);
    /*  59 */ virtual unsigned int CoilIdFromCoilName(const std::string& name);
    /*  60 */ virtual std::string CoilNameFromCoilId(unsigned int coilType);
    /*  61 */ virtual std::string GetCoilDescription(unsigned int coilType);
    /*  62 */ virtual std::string GetCoilDescription(const std::string& name);
    /*  63 */ virtual int GetHelpId(unsigned int coilType);
    /*  64 */ virtual int GetHelpId(const std::string& name);
    /*  65 */ virtual unsigned char GetValidDataType(unsigned int coilType);
    /*  66 */ virtual unsigned char GetValidDataType(const std::string& name);
    /*  67 */ virtual unsigned int CalculateCRCC(unsigned int start, unsigned int end, CByteArray& code,
                                               CByteArray& second) = 0;
    /*  68 */ virtual std::string GetFirstCoilName();
    /*  69 */ virtual std::string GetNextCoilName();
    /*  70 */ virtual void GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                                  std::string& parity, std::string& stopBits) = 0;
    /*  71 */ virtual void GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                                     std::string& parity, std::string& stopBits) = 0;
    /*  72 */ virtual IPlcWindow* CreatePLCStatusDialog(TForm* owner) = 0;
    /*  73 */ virtual IPlcWindow* GetPLCStatusDialog() const;
    /*  74 */ virtual void SetPLCStatusDialog(IPlcWindow* dialog);
    /*  75 */ virtual void RunPLCStatusMonitor(MonitorValues* values) = 0;
    /*  76 */ virtual void ExcutePLCErrorDialog(TForm* owner) = 0;
    /*  77 */ virtual void ExcutePasswordDialog(TForm* owner, const char* protectStatus, CPlc* plc);
    /*  78 */ virtual int MnemonicCheck(CLadder* ladder) = 0;
    /*  79 */ virtual void CustomizeLadderEditorPopupMenu();
    /*  80 */ virtual int PLCHardwareSettings(TForm* owner, CLadder* ladder) = 0;
    /*  81 */ virtual int FunctionAreaSettings(TForm* owner, CLadder* ladder) = 0;
    /*  82 */ virtual void InitializeFunctionAreaSettings(CByteArray* functionArea) = 0;
    /*  83 */ virtual bool HasBitPushCapability() = 0;
    /*  84 */ virtual void ConvertFun147ToAdvancedInstruction(CLadder* ladder);
    /*  85 */ virtual std::string SymbolicOperandToString(unsigned char type, int number);
    /*  86 */ virtual void ParseHardwareSettingsData();
    /*  91 */ virtual std::string GetMnemonicToLadderProgramName() = 0;
    /*  92 */ virtual void CleanForMnemonicToMachineCodeConversion(CLadder* ladder) = 0;
    /*  93 */ virtual int ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder) = 0;
    // The instruction list of a program area (a code image without its function-area block), each
    // line with its byte address in x; comment blocks go to the ladder's comment tree and a tag
    // table to "upload.sym". Null when the family decodes no code or the code is damaged: the
    // reason then stands in the ladder's error list (when a ladder is given).
    /*  94 */ virtual std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(CByteArray* code, CLadder* ladder) = 0;
    // Built by the mnemonic parser.
    /*  95 */ virtual std::unique_ptr<CParseTreeStack> MnemonicToParseTree(CMnemonicList* list, CErrorList* errors,
                                                                         int partProtectAddress, CSymbolTable* symbols) = 0;
    /*  96 */ virtual int GetFunctionAreaSize() = 0;
    /*  97 */ virtual long GetCodeFileSizeInByte(long programSize) = 0;
    /*  98 */ virtual long GetMaximumCodeFileSizeInByte() = 0;
    /*  99 */ virtual void SetCodeFileSize(CByteArray& code, long size) = 0;
    /* 100 */ virtual void SetCrccOrSumcheckCode(CByteArray& code, CByteArray& second, long size) = 0;
    // The ".CMP" report of the code a document holds against a program uploaded from the PLC, each
    // named as the report names it: 1 when they match, 0 when they differ or the report could not
    // be written (the previous one is then left as it was).
    /* 101 */ virtual int CodeCompare(const std::string& reportFile, const std::string& codeFile, const CByteArray& code,
                                      const std::string& uploadedFile, const CByteArray& uploaded, CLadder* ladder) = 0;
    /* 102 */ virtual void MachineCodeLineToMnemonics(unsigned int& cursor, unsigned int& secondCursor, CByteArray* code,
                                                      CLadder* ladder) = 0;
    // The lines of the one instruction at position (both counters advanced past it), as the
    // comparison report lists them; null, counters unchanged, when the family has no decoder or
    // the bytes are no instruction.
    virtual std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                         const CByteArray& code, CLadder* ladder) = 0;
    /* 103 */ virtual void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* functionArea) = 0;
    /* 104 */ virtual std::string GetPlcTypeName(int modelNumber);
    /* 105 */ virtual bool IsBitOperandWordAccess();
    /* 106 */ virtual bool IsLinkRegister();
    /* 107 */ virtual bool IsWordAccess(COperand operand);
    /* 110 */ virtual int GetLabelPoints();
    /* 111 */ virtual int BytesPerStep();
    /* 112 */ virtual long GetTotalCodeSize(long programSize);
    /* 113 */ virtual int GetRungCommentCodeSize(CRung* rung);
    /* 114 */ virtual int AddRungCommentToMachineCode(CByteArray* code, CRung* rung);
    /* 115 */ virtual int GetTagCommentCodeSize(CLadder* ladder);
    /* 116 */ virtual int AddTagCommentToMachineCode(CByteArray* code, CLadder* ladder);
    /* 117 */ virtual void SetCodeFileSizeToFunArea(CByteArray* code, long size);

    // The record of the PLC's family (plc_family.h): what the family makes, reads and offers.
    virtual const TFamily& Family() const;

    // --- What the PLC can do, for the callers outside its family --------------------------------
    virtual TPlcFeatures Features() const;
    // True when the block of `count` units (bits 1, words 3, double words 11) from the operand lies
    // inside one address area of the model; `error` then says why not. A PLC whose dialogs do not
    // check blocks passes every one.
    virtual bool CheckOperandRun(const std::string& operand, const std::string& count, int unit,
                                 std::string& error) const;
    // Word access to the bit operand of `type` numbered `number` reaches its next word, `next`
    // (eight bits on): whether the model has that word. By default, whether `next` is an operand
    // of the model.
    virtual bool HasBitWord(unsigned char type, int number, const COperand& next);
    // Takes the model from a function area that names it (read from a file of the family's name
    // only), and puts it into one; nothing for a family whose files name the model.
    virtual void ReadModelFromFunctionArea(const CByteArray& area);
    virtual void WriteModelToFunctionArea(CByteArray& area) const;

    // The line's own copy of this PLC (made on the window thread when a job is handed to the
    // line): the same model on the same port and device, with its hardware settings and the
    // status values read so far, and no window of its own. Where this PLC has status windows
    // open, the copy has stand-ins that keep what it tells them, for ShowWhatTheLineRead. Null
    // for a PLC of no family or of a class its family does not make (a test's stand-in), which
    // the line then talks through itself.
    virtual std::unique_ptr<CPlc> CloneForLine() const;
    // On the window thread, once the line's copy has read the PLC's status: its values become
    // this PLC's, and this PLC's status windows (those still open) are told what the copy's
    // stand-ins were told, in order.
    virtual void ShowWhatTheLineRead(CPlc& lineCopy);

    // --- Non-virtual members -------------------------------------------------------------------
    int GetComPort() const { return m_comPort; }
    void SetComPort(int index);
    void SetComPort(const std::string& name);
    std::string GetComPortString() const;
    void SetDeviceNumber(unsigned char n);
    int GetDeviceNumber() const { return m_deviceNumber; }
    MonitorValues* GetMonitorValues() { return m_monitorValues.get(); }
    CByteArray* GetHardwareSettingsData() { return m_hardwareSettings.get(); }
    unsigned char GetPLCExtensionType() const { return m_extensionType; }
    // The port of a program made or opened, or given another PLC: the preferred port, with the
    // family's settings where the user set none, or the user's where the family can talk in them
    // (FitPortSettings). A port that monitors keeps its settings: this program's own exchange fits
    // them when it takes the port (TakePort), and the status line says so now.
    void SetDefaultComParameter(TForm* owner);
    // Writes `count` bytes of the array from index `start` as the whole file `fileName`, beside
    // it first and renamed into place. 0; -1 (and the previous file as it was) when the range is
    // not in the array or the file could not be written.
    static int SaveBinFile(const std::string& fileName, const CByteArray* bytes, std::size_t start, std::size_t count);
    // The one check of a port's settings against the family, wherever the PLC gets a port (PLC
    // Selection, a new or opened program, Communications): data bits the family cannot talk in
    // give way to the family's settings, in the port's network and in the settings file, which
    // then keep what the port uses. Answers what was replaced and why, empty when the settings
    // suited.
    std::string FitPortSettings(int port);
    // The PLC's port taken for an exchange of its own: first FitPortForExchange, then the line
    // opened (OpenLinkPort, whose result it answers).
    int TakePort();
    // Before an exchange of this PLC opens the port (a command, a transfer, monitoring): data bits
    // the family cannot talk in give way to its settings, as FitPortSettings (on a port whose
    // settings the user never stored, the data bits alone, and not in the settings file), and the
    // status line says so. Nothing changes on a port that monitors: its line stays in the
    // settings its monitoring opened it with.
    void FitPortForExchange(int port);
    // What a port set to `dataBits` uses with this PLC: false when those suit the family, else
    // true with the family's settings in the four texts (Communications shows them).
    bool PortSettingsReplaced(const std::string& dataBits, std::string& baudRate, std::string& fittedDataBits,
                              std::string& parity, std::string& stopBits);

protected:
    void SetCoilTable(const CoilTableEntry* table) { m_coilTable = table; }
    // CloneForLine's part for the base class: port, device, extension type, hardware settings
    // (parsed again) and status values.
    void CopyLineSettingsTo(CPlc& copy) const;
    const CoilTableEntry* GetCoilTable() const { return m_coilTable; }

private:
    // FitPortSettings; `store` false changes the data bits alone, and not in the settings file.
    std::string FitPort(int port, bool store);
    const CoilTableEntry* FindCoilRow(unsigned int coilType) const;
    const CoilTableEntry* FindCoilRow(const std::string& name) const;

    IPlcWindow* m_statusDialog = nullptr;   // owned: closed when the PLC goes away
    int32_t m_comPort = 0;
    unsigned char m_deviceNumber = 0;
    const CoilTableEntry* m_coilTable = nullptr;
    std::unique_ptr<CByteArray> m_hardwareSettings;
    unsigned char m_extensionType = 0;
    int32_t m_coilCursor = 0;
    std::unique_ptr<MonitorValues> m_monitorValues;
};
