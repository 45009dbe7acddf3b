#pragma once
// "Data File Entry": the data file of a DFLTP instruction. The user sets the data file number,
// the record count and the byte size of up to six fields A to F, and types the records ten to a
// page in decimal, hexadecimal or ASCII. OK checks every value against its field, the number
// against the other data files of the program, and stores the table in the element's byte data
// (elements/kvx/data_file_layout.h) with the number and the word count as operands 1 and 2.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/kvx/data_file_layout.h"
#include "platform/ui/form.h"

class CLadder;
class CRungElement;
class CSymbolTable;
class TBitBtn;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;

class TDataFileEntry : public TForm {
public:
    static constexpr int kPageRows = 10;
    enum TDisplay { dmDecimal, dmHexadecimal, dmAscii };

    TDataFileEntry(TComponent* owner, CLadder* ladder);
    ~TDataFileEntry() override;
    const char* ClassName() const override { return "TDataFileEntry"; }

    void SetLadder(CLadder* ladder) { ladder_ = ladder; }
    // 1 after OK (byte data, number and word count written), 2 when cancelled (nothing changed).
    int Execute(CRungElement* element);
    // The element seam's call: the symbol table and the code are not used.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);

    void FormCloseQuery(bool& canClose);

    TDisplay Display() const { return display_; }

    TEdit* TxtDataFileNumber = nullptr;
    TEdit* TxtTotalRecords = nullptr;
    TLabel* LblRecordLength = nullptr;
    TLabel* LblMaxRecord = nullptr;
    TGroupBox* GrpRecords = nullptr;
    TComboBox* CboDisp = nullptr;
    std::array<TLabel*, kPageRows> LblRecordNo{};
    std::array<TEdit*, kDataFileFields> TxtFieldByte{};
    std::array<TEdit*, kPageRows * kDataFileFields> TxtValue{};   // TxtValue1 .. TxtValue60
    TBitBtn* CmdPrev = nullptr;
    TBitBtn* CmdNext = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    friend class TDataFileEntryProbe;

    void LoadElement();
    // False (message shown, focus on the field) when the new count is refused.
    bool TxtTotalRecordsExit();
    void FieldSizeChanged(int field);
    void FieldSizeExit(int field);
    void ShowRecordNumbers();
    // Reads the page's fields into the records in the mode they are shown in; false (message
    // shown, focus on the field) at a text that is no number of that mode.
    bool ReadPage();
    void ShowPage();
    void CboDispChange();
    void CmdPrevClick();
    void CmdNextClick();
    void BackToValues();
    void CmdOKClick();
    bool IsDuplicateNumber(int number) const;
    bool CheckFieldValues();
    // Shows the error box and puts the focus on the field at fault.
    void Refuse(const std::string& message, TEdit* focus);
    // A refused OK keeps the dialog open for that click only; other refusals never block closing.
    void KeepOpen() { closeAllowed_ = false; }

    TEdit* GetValueEdit(int row, int field) const { return TxtValue[std::size_t(row * kDataFileFields + field)]; }
    int ShownColumns() const;

    CLadder* ladder_;
    CRungElement* element_ = nullptr;
    TDataFileSizes sizes_{1, 0, 0, 0, 0, 0};
    std::vector<TDataFileRecord> records_;
    int page_ = 0;
    int rows_ = 0;
    int lastValue_ = 0;   // the value field the keyboard was last in
    TDisplay display_ = dmDecimal;
    bool loaded_ = false;
    bool closeAllowed_ = true;
    bool settingSizes_ = false;
    bool exitRefused_ = false;   // the last taking of the record count was refused
    // What OK leaves for Execute to write.
    std::vector<uint8_t> stored_;
    int storedNumber_ = 0;
};
