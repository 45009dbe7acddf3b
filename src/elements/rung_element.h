#pragma once
// CRungElement: the base of every element that stands in a rung's grid (contacts, coils, lines,
// rails, blanks, timers, counters and the advanced instructions).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/index_list.h"
#include "foundation/arrays.h"
#include "platform/graphics/geometry.h"
#include "plc/element_queries.h"

class CLadder;        // only handed on to an edit dialog
class CMnemonicList;
class CPlc;
class CRungParameters;
class CSymbolTable;   // only handed on to an edit dialog
class TCanvas;
class TEdit;
class TFile;
class TForm;

using TLongArray = std::vector<uint32_t>;

// The operand checks of the PLC see an element as an IOperandElement (its name and data type).
class CRungElement : public IOperandElement {
public:
    // Bits of the LSRS indicator, written and read by the ladder-to-mnemonic conversion.
    static constexpr uint16_t LSD = 1;
    static constexpr uint16_t LSU = 2;
    static constexpr uint16_t RSD = 4;
    static constexpr uint16_t RSU = 8;

    explicit CRungElement(TWinPoint position);
    CRungElement(TWinPoint position, const std::string& operand);
    CRungElement(TWinPoint position, const std::string& operand1, const std::string& operand2);
    CRungElement(const CRungElement&) = delete;
    virtual ~CRungElement();

    // ---- virtual operations, in the order every element class relies on ----
    virtual CRungElement& operator=(const CRungElement& other);
    virtual bool operator==(const CRungElement& other) const;
    virtual bool operator!=(const CRungElement& other) const;
    virtual bool operator<(const CRungElement& other) const;
    virtual bool ReadStream(uint8_t version, TFile& file);
    virtual bool WriteStream(TFile& file) const;
    virtual int nOperands() const;
    virtual std::string GetOperand(int n) const;
    virtual std::string GetOperandToLookup(int n) const;
    virtual void SetOperand(int n, const std::string& text);
    virtual void SetOperand(int n, int value);
    virtual void RemoveOperand(int n);
    virtual void DestroyOperand();
    virtual TWinSize Size() const;
    virtual int nInputs() const;
    virtual int GetMaximumCoilWidth() const;
    virtual int GetMinimumCoilWidth() const;
    virtual bool HasRepeatFlag(uint8_t n) const;
    virtual std::string GetOperandPrompt(int n) const;
    virtual int GetOperandFieldType(int n) const;
    virtual void DisplayRungElement(TCanvas* canvas, TCanvas* monitorCanvas, int originY, int printStartColumn,
                                    const ITagLookup* symbols, CRungParameters* parameters, bool monitor) const;
    virtual void DisplayComment(TCanvas* canvas, TWinPoint point, const std::string& text,
                                CRungParameters* parameters) const;
    virtual void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                             CRungParameters* parameters) const;
    virtual void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                             CRungParameters* parameters) const;
    virtual void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                               CRungParameters* parameters) const;
    virtual void DisplayCoilName(TCanvas* canvas, TWinPoint point, const std::string& text,
                                 CRungParameters* parameters) const;
    std::string GetCoilName() const override = 0;
    virtual std::string GetCoilDescription() const = 0;
    virtual uint16_t GetCoilType() const = 0;
    virtual int GetHelpId() const = 0;
    virtual bool IsLodEquivalent() const;
    virtual bool IsLodNot() const;
    virtual bool IsOutputEquivalent() const;
    virtual bool OutputMustBeConnected() const;
    virtual bool IsStandAloneCoil() const;
    virtual bool MustNotFollowLod() const;
    virtual bool IsAndable() const;
    virtual bool ShouldPlaceNextToRPR() const;
    virtual bool IsTimerEquivalent() const;
    virtual TWinPoint GetInPos(uint8_t input = 0) const;
    virtual void SetInPos(TWinPoint position, uint8_t input = 0);
    virtual uint32_t GetCurrentValue(int n) const;
    // A value stored clears the refusal of that index.
    virtual void SetCurrentValue(int n, uint32_t value);
    // A monitored value that the PLC refused to give: drawn as refused until a value comes again.
    void SetCurrentValueRefused(int n);
    bool IsCurrentValueRefused(int n) const;
    // A monitored value not read yet in this monitoring (the one held is an older one): drawn as
    // not read until a value or a refusal comes.
    void SetCurrentValueNotRead(int n);
    bool IsCurrentValueNotRead(int n) const;
    virtual int GetMonitorType(int n, const ITagLookup* symbols) const;
    virtual int GetRawMonitorType(int n) const;
    virtual bool AppendMnemonic(CMnemonicList* list, const std::string& text) const;
    // Opens the element's edit dialog; true when the user confirmed. The base edits nothing. The
    // tag table and the document are the dialog's: the element hands them on without looking in.
    virtual bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType);
    DATATYPE GetDataType() const override;
    virtual void SetDataType(DATATYPE type);
    virtual std::string GetDataTypeSymbol() const;
    virtual TWinRect GetMonitorRect(TWinPoint point, CRungParameters* parameters) const;
    virtual int NvtGetOperandType(const std::string& text) const;
    virtual bool ReformElement();
    // Why the element's record cannot hold it as it stands (a coordinate beyond what the record
    // stores, too many items), for the message of the document writer; empty when it can.
    virtual std::string GetStoreError() const;

    // ---- non-virtual operations ----
    // The base record's part of GetStoreError: every coordinate within 0 to 65535.
    std::string GetBaseRecordError() const;
    void CleanForConversionToMnemonics();
    bool GetRepeatFlag(uint8_t n) const;
    void SetRepeatFlag(uint8_t n, bool on);

    void FlushByteData();
    uint8_t GetByteData(unsigned i) const;
    void SetByteData(unsigned i, uint8_t value);
    void AddByteData(uint8_t value);
    unsigned GetSizeOfByteData() const;

    void DestroyCommunicationDataContents();
    std::string GetCommunicationData(int i) const;
    void SetCommunicationData(int i, const std::string& text);
    int GetCommunicationDataItemsInContainer() const;

    TWinPoint GetOutPos() const { return outPos_; }
    void SetOutPos(TWinPoint position)
    {
        outPos_ = position;
        GeometryChanged();
    }

    // Moves on whenever an element is made, freed, moved or given other operands, or a grid's
    // list changes: what a repaint keeps of a rung's layout is made again once it has moved on.
    static std::uint64_t GeometryVersion();
    static void GeometryChanged();

    uint16_t GetLSRSIndicator() const { return lsrsIndicator_; }
    void SetLSRSIndicator(uint16_t value) { lsrsIndicator_ = value; }
    void ClearLSRSIndicator() { lsrsIndicator_ = 0; }

    CIndexList* GetIndexList() const { return indexList_.get(); }
    // The element takes the given list and frees the one it held.
    void SetIndexList(std::unique_ptr<CIndexList> list) { indexList_ = std::move(list); }
    std::unique_ptr<CIndexList> ReleaseIndexList() { return std::move(indexList_); }

    int GetMacroReadWrite() const { return macroReadWrite_; }
    void SetMacroReadWrite(int value) { macroReadWrite_ = value; }
    int GetMacroStartingType() const { return macroStartingType_; }
    void SetMacroStartingType(int value) { macroStartingType_ = value; }

    void SetCntPush(bool on) { counterPush_ = on; }
    bool IsCntPush() const { return counterPush_; }

    void SetMnemonicAddress(int address) { mnemonicAddress_ = address; }
    int GetMnemonicAddress() const { return mnemonicAddress_; }

    uint16_t GetRungCommentLines() const { return rungCommentLines_; }
    void SetRungCommentLines(uint16_t lines) { rungCommentLines_ = lines; }
    uint16_t GetRungMnemonicLines() const { return rungMnemonicLines_; }
    void SetRungMnemonicLines(uint16_t lines) { rungMnemonicLines_ = lines; }

    // The check of a tag-name row that the operand dialogs run on OK: a tag and an allocation
    // number must be given, the allocation number must be one the PLC accepts (and the tag, when
    // it is itself an allocation number, the same one), and the pair must not redefine a tag.
    // A failure puts the focus on the field at fault and answers false.
    static bool InputCheck(TEdit* tagField, TEdit* allocationField, CPlc* plc, const ITagLookup* symbols,
                           TForm* owner);
    // The same with the PLC's acceptance of an allocation number given as a function.
    static bool InputCheck(TEdit* tagField, TEdit* allocationField,
                           const std::function<bool(const std::string&)>& isAllocationNumber,
                           const ITagLookup* symbols, TForm* owner);

protected:
    // Operand list helpers for the intermediate bases.
    void CreateOperandList();
    CStringArray* OperandList() const { return operands_.get(); }
    // Runs the dialog registered under the name (see element_edit_dialog.h) for this element.
    bool EditWithDialog(const std::string& dialogName, TForm* owner, CSymbolTable* symbols, CLadder* ladder,
                        uint16_t& coilType);
    // Reads or writes the four grid coordinates; throws InternalErrorException on a short transfer.
    void ReadBaseRecord(uint8_t version, TFile& file);
    void WriteBaseRecord(TFile& file) const;

    uint8_t repeatFlags_ = 0;
    TWinPoint inPos_;
    TWinPoint outPos_;
    uint16_t lsrsIndicator_ = 0;
    DATATYPE dataType_ = dtNone;
    int macroReadWrite_ = 0;
    int macroStartingType_ = 0;
    uint16_t rungCommentLines_ = 0;
    uint16_t rungMnemonicLines_ = 0;
    bool counterPush_ = false;
    std::unique_ptr<CStringArray> operands_;
    std::unique_ptr<TLongArray> currentValues_;
    uint32_t refusedValues_ = 0;   // one bit per value index
    uint32_t unreadValues_ = 0;    // one bit per value index
    std::unique_ptr<CIndexList> indexList_;
    std::unique_ptr<CStringArray> communicationData_;
    std::unique_ptr<CByteArray> byteData_;
    int mnemonicAddress_ = -1;

    friend class TRungElementProbe;
};

// Sets text slot n of a list as the element operations do: replace when n is inside, else grow
// the list with empty texts up to n and add the text there.
void SetTextAt(CStringArray& list, int n, const std::string& text);
