/*
 * Edits a table of records that share one layout of byte-sized fields and writes it back to a rung
 * element as raw bytes. Execute loads the element into records_ and sizes_, runs the form, and
 * changes the element only after an accepted OK. The grid is a window on records_: ReadPage parses
 * the visible cells into it and ShowPage writes them out again. Code that changes the page,
 * display mode, sizes or record count therefore has to call ReadPage first, or typed values are
 * lost.
 */
#include "dialogs/edit/tables/data_file_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dialogs/edit/tables/table_values.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

namespace {

enum : int {
    sidError = 77,
    sidHexadecimal = 505,
    sidDuplicated = 630,
    sidDecimal = 667,
    sidAscii = 668,
    sidNumberRange = 9566,
    sidRecordRange = 9567,
    sidValueTooLarge = 9568,
    sidValueNotNumber = 9569,
};
// The coil type by which IsDuplicateNumber recognizes other data file elements in the ladder.
constexpr uint16_t kDataFileTop = 1209;
constexpr int kUpTriangle = 9401, kDownTriangle = 9402;
constexpr int kMaxDataFileNumber = 255;

// Layout of the record panel: the record numbers, then one column per field.
constexpr int kFirstFieldX = 64, kFieldStep = 84, kValueWidth = 78, kFirstRowY = 104, kRowStep = 22;

char FieldLetter(int field)
{
    return char('A' + field);
}

} // namespace

TDataFileEntry::TDataFileEntry(TComponent* owner, CLadder* ladder) : TForm(owner), ladder_(ladder)
{
    SetName("DataFileEntry");
    SetCaption("Data File Entry");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(584, 436);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    CreateControl<TLabel>(this, "LblDataFileNumber", 8, 12, 84, 13)->SetCaption("Data File No.");
    TxtDataFileNumber = CreateControl<TEdit>(this, "TxtDataFileNumber", 96, 8, 64, 21);
    TxtDataFileNumber->SetMaxLength(5);
    CreateControl<TLabel>(this, "LblTotalRecords", 8, 40, 84, 13)->SetCaption("Total Records");
    TxtTotalRecords = CreateControl<TEdit>(this, "TxtTotalRecords", 96, 36, 64, 21);
    TxtTotalRecords->SetMaxLength(6);
    TxtTotalRecords->OnExit = [this](TComponent*) { TxtTotalRecordsExit(); };
    CreateControl<TLabel>(this, "LblRecordLengthCaption", 192, 12, 96, 13)->SetCaption("Record Length  :");
    LblRecordLength = CreateControl<TLabel>(this, "LblRecordLength", 292, 12, 24, 13);
    LblRecordLength->SetCaption("1");
    CreateControl<TLabel>(this, "LblRecordLengthUnit", 320, 12, 48, 13)->SetCaption("Byte(s)");
    CreateControl<TLabel>(this, "LblMaxRecordCaption", 192, 40, 96, 13)->SetCaption("Max Record  :");
    LblMaxRecord = CreateControl<TLabel>(this, "LblMaxRecord", 292, 40, 40, 13);
    LblMaxRecord->SetCaption("9999");

    GrpRecords = CreateControl<TGroupBox>(this, "GrpRecords", 8, 64, 568, 330);   // room for the tenth row
    GrpRecords->SetCaption("");
    // Moves a control into the group box, so its coordinates count from the box, and returns it so
    // that a caption can be chained on.
    auto inPanel = [this](TControl* control) {
        control->SetParent(GrpRecords);
        return control;
    };
    CboDisp = CreateControl<TComboBox>(this, "CboDisp", 8, 16, 104, 21);
    inPanel(CboDisp);
    CboDisp->SetStyle(csDropDownList);
    CboDisp->OnChange = [this](TComponent*) { CboDispChange(); };
    inPanel(CreateControl<TLabel>(this, "LblRecord", 8, kFirstRowY - 18, 48, 13))->SetCaption("Record");
    for (int r = 0; r < kPageRows; ++r) {
        LblRecordNo[std::size_t(r)] = CreateControl<TLabel>(this, "LblRecordNo" + std::to_string(r), 8,
                                                            kFirstRowY + 3 + r * kRowStep, 48, 13);
        inPanel(LblRecordNo[std::size_t(r)]);
    }
    for (int f = 0; f < kDataFileFields; ++f) {
        const int x = kFirstFieldX + f * kFieldStep;
        const std::string n = std::to_string(f + 1);
        inPanel(CreateControl<TLabel>(this, std::string("LblField") + FieldLetter(f), x, 44, 64, 13))
            ->SetCaption(std::string("Field ") + FieldLetter(f));
        TEdit* size = CreateControl<TEdit>(this, "TxtFieldByte" + n, x, 60, 20, 21);
        inPanel(size);
        size->SetMaxLength(1);
        // A size takes effect while it is typed; leaving the field then puts back the last size
        // that was accepted.
        size->OnChange = [this, f](TComponent*) { FieldSizeChanged(f); };
        size->OnExit = [this, f](TComponent*) { FieldSizeExit(f); };
        TxtFieldByte[std::size_t(f)] = size;
        inPanel(CreateControl<TLabel>(this, "LblFieldByte" + n, x + 24, 64, 48, 13))->SetCaption("Byte(s)");
        for (int r = 0; r < kPageRows; ++r) {
            // Cells are numbered row by row from 0, while the control names count from 1: row 0,
            // field 2 is index 2 and is called TxtValue3.
            const int index = r * kDataFileFields + f;
            TEdit* value = CreateControl<TEdit>(this, "TxtValue" + std::to_string(index + 1), x,
                                                kFirstRowY + r * kRowStep, kValueWidth, 21);
            inPanel(value);
            value->SetVisible(false);
            value->OnEnter = [this, index](TComponent*) { lastValue_ = index; };
            TxtValue[std::size_t(index)] = value;
        }
    }

    CmdPrev = CreateControl<TBitBtn>(this, "CmdPrev", 8, 402, 33, 25);
    CmdPrev->SetCaption("");
    CmdPrev->SetGlyph(kUpTriangle);
    CmdPrev->OnClick = [this](TComponent*) { CmdPrevClick(); };
    CmdNext = CreateControl<TBitBtn>(this, "CmdNext", 48, 402, 33, 25);
    CmdNext->SetCaption("");
    CmdNext->SetGlyph(kDownTriangle);
    CmdNext->OnClick = [this](TComponent*) { CmdNextClick(); };
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 400, 402, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 488, 402, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

TDataFileEntry::~TDataFileEntry() = default;

int TDataFileEntry::Execute(CSymbolTable*, CRungElement* element, uint16_t&)
{
    return Execute(element);
}

// Returns 1 when the element was rewritten and 2 when it was left alone, which includes a null
// element.
int TDataFileEntry::Execute(CRungElement* element)
{
    if (!element)
        return 2;
    element_ = element;
    LoadElement();
    if (ShowModal() != mrOk)
        return 2;
    // The old bytes go first so that the new ones replace them. stored_ and storedNumber_ were
    // filled by CmdOKClick, the last step of an accepted OK.
    element->FlushByteData();
    for (uint8_t byte : stored_)
        element->AddByteData(byte);
    element->SetOperand(1, storedNumber_);
    // LoadElement takes an empty word count as the sign of a new element, so this operand has to
    // be written together with the bytes.
    element->SetOperand(2, DataFileWordCount(stored_.size()));
    return 1;
}

void TDataFileEntry::FormCloseQuery(bool& canClose)
{
    // A refusal holds for one attempt to close. The flag is set back at once, so a Cancel after a
    // refused OK still closes the form.
    canClose = closeAllowed_;
    closeAllowed_ = true;
}

void TDataFileEntry::LoadElement()
{
    // A new element (no word count yet) opens with one record of one 1-byte field.
    const bool hasData = !element_->GetOperand(2).empty();
    TDataFile file;
    if (hasData) {
        std::vector<uint8_t> bytes(element_->GetSizeOfByteData());
        for (unsigned i = 0; i < bytes.size(); ++i)
            bytes[i] = element_->GetByteData(i);
        file = DecodeDataFile(bytes, std::strtol(element_->GetOperand(2).c_str(), nullptr, 10));
    } else {
        file.records.assign(1, TDataFileRecord{});
    }
    records_ = file.records;
    page_ = 0;
    CboDisp->Items().Clear();
    // The items have to stand in the order of the display mode values, because display_ is used as
    // an index into them.
    CboDisp->Items().Add(LoadResString(sidDecimal));
    CboDisp->Items().Add(LoadResString(sidHexadecimal));
    CboDisp->Items().Add(LoadResString(sidAscii));
    CboDisp->SetItemIndex(0);
    display_ = dmDecimal;
    TxtDataFileNumber->SetText(hasData ? element_->GetOperand(1) : "0");
    TxtTotalRecords->SetText(std::to_string(records_.size()));
    // Without this flag each SetText would run FieldSizeChanged against sizes_ that are not yet
    // those of this element.
    settingSizes_ = true;
    for (int f = 0; f < kDataFileFields; ++f)
        TxtFieldByte[std::size_t(f)]->SetText(std::to_string(file.sizes[std::size_t(f)]));
    settingSizes_ = false;
    sizes_ = file.sizes;
    loaded_ = true;
    // This comes after loaded_ is set: the count just shown then equals records_.size() and passes
    // as unchanged, so a table above Max Record still opens without a complaint.
    TxtTotalRecordsExit();
    // The sizes are already in place; these calls bring the record length, Max Record, the enabled
    // size fields and the grid into line with them.
    for (int f = 0; f < kDataFileFields; ++f)
        FieldSizeChanged(f);
}

int TDataFileEntry::ShownColumns() const
{
    return std::max(1, DataFileFieldCount(sizes_));
}

bool TDataFileEntry::TxtTotalRecordsExit()
{
    // Refusal is assumed until the last step clears it, so each early return leaves the mark that
    // CmdOKClick looks for.
    exitRefused_ = true;
    if (loaded_ && !ReadPage())
        return false;
    const int max = DataFileMaxRecords(DataFileRecordLength(sizes_));
    long count = 0;
    // Only a new count is judged here (leaving the field for Cancel never complains); OK checks
    // the count against a Max Record that a longer record lowered.
    const bool unchanged = loaded_ && TxtTotalRecords->Text() == std::to_string(records_.size());
    if (!ParseTableDecimal(TxtTotalRecords->Text(), count) || count < 0 || (count > max && !unchanged)) {
        // A count the table cannot hold (the buffer and the 16-bit word count) is refused.
        TxtTotalRecords->SetText(std::to_string(records_.size()));
        Refuse(FormatText(LoadResString(sidRecordRange), max), TxtTotalRecords);
        return false;
    }
    // The table keeps at least one record, so a count of 0 is taken as 1 and shown that way.
    if (count == 0) {
        count = 1;
        TxtTotalRecords->SetText("1");
    }
    // Page 3 starts at record 30: a cut to 25 records goes back to the first page, while 31
    // records keep page 3.
    if (10 * page_ >= count)
        page_ = 0;
    // Records past a smaller count are dropped at once; raising the count again adds default
    // records, not the old values.
    records_.resize(std::size_t(count), TDataFileRecord{});
    // ShowRecordNumbers has to run before ShowPage, which relies on the rows_ it computes.
    ShowRecordNumbers();
    ShowPage();
    exitRefused_ = false;
    return true;
}

void TDataFileEntry::FieldSizeChanged(int field)
{
    if (settingSizes_)
        return;
    long v = 0;
    // An empty or non-numeric size reads as 0; 5 to 9 are ignored.
    if (!ParseTableDecimal(TxtFieldByte[std::size_t(field)]->Text(), v))
        v = 0;
    if (v < 0 || v > kDataFileMaxFieldSize)
        return;
    // Field A is never 0: a record length of 0 cannot be stored.
    if (field == 0 && v == 0)
        return;
    // The new size is tried on a copy, so a record that would become too long leaves sizes_ as it
    // was.
    TDataFileSizes next = sizes_;
    next[std::size_t(field)] = int(v);
    const int length = DataFileRecordLength(next);
    if (length > kDataFileMaxRecordLength)
        return;
    // The cells are read while sizes_ still matches the visible columns. A cell that does not
    // parse drops the size change, and FieldSizeExit later restores the digit.
    if (loaded_ && !ReadPage())
        return;
    sizes_ = next;
    // The size field one past those in use is enabled too, so the next field can be opened: with
    // fields A and B in use, C accepts a size and D does not.
    for (int f = 1; f < kDataFileFields; ++f)
        TxtFieldByte[std::size_t(f)]->SetEnabled(f <= DataFileFieldCount(sizes_));
    LblRecordLength->SetCaption(std::to_string(length));
    LblMaxRecord->SetCaption(std::to_string(DataFileMaxRecords(length)));
    ShowPage();
}

void TDataFileEntry::FieldSizeExit(int field)
{
    // The field shows the size that was taken, not a digit that was refused.
    const std::string taken = std::to_string(sizes_[std::size_t(field)]);
    if (TxtFieldByte[std::size_t(field)]->Text() != taken) {
        // sizes_ already holds this value, so the change handler has nothing to do and is kept
        // out.
        settingSizes_ = true;
        TxtFieldByte[std::size_t(field)]->SetText(taken);
        settingSizes_ = false;
    }
}

void TDataFileEntry::ShowRecordNumbers()
{
    const int count = int(records_.size());
    // With 23 records, page 2 has 23 - 20 = 3 rows and the other labels go blank. The page stride
    // of 10 has to agree with kPageRows, by which CheckFieldValues finds a record's page.
    rows_ = std::max(0, std::min(kPageRows, count - 10 * page_));
    for (int r = 0; r < kPageRows; ++r)
        LblRecordNo[std::size_t(r)]->SetCaption(r < rows_ ? std::to_string(10 * page_ + r) : std::string());
}

// Stops at the first cell that does not parse, tells the user and returns false; cells before it
// are already stored. Callers then have to leave page, mode and layout unchanged.
bool TDataFileEntry::ReadPage()
{
    for (int r = 0; r < rows_; ++r) {
        const int record = 10 * page_ + r;
        if (record >= int(records_.size()))
            break;
        for (int f = 0; f < kDataFileFields; ++f) {
            TEdit* edit = GetValueEdit(r, f);
            // A hidden cell still holds text from an earlier page or layout, which must not reach
            // records_.
            if (sizes_[std::size_t(f)] == 0 || !edit->Visible())
                continue;
            uint32_t value = 0;
            // ASCII text is taken as it is and reports no error. ParseCellValue is not told the
            // field size, so whether a value fits its field is settled by CheckFieldValues on OK.
            const TCellParse parsed = display_ == dmAscii
                                          ? (value = AsciiCellValue(edit->Text()), TCellParse::Ok)
                                          : ParseCellValue(edit->Text(), display_ == dmHexadecimal ? 16 : 10, value);
            if (parsed != TCellParse::Ok) {
                const std::string letter(1, FieldLetter(f));
                // The mode named in the message is display_, in which the cell was read; the combo
                // box may already show the new choice.
                Refuse(parsed == TCellParse::TooLarge
                           ? FormatText(LoadResString(sidValueTooLarge), letter, record, sizes_[std::size_t(f)])
                           : FormatText(LoadResString(sidValueNotNumber), letter, record, CboDisp->Items()[display_]),
                       edit);
                return false;
            }
            records_[std::size_t(record)][std::size_t(f)] = value;
        }
    }
    return true;
}

void TDataFileEntry::ShowPage()
{
    const int columns = ShownColumns();
    for (int r = 0; r < kPageRows; ++r) {
        for (int f = 0; f < kDataFileFields; ++f) {
            TEdit* edit = GetValueEdit(r, f);
            const int record = 10 * page_ + r;
            // Cells outside the page or the columns in use are hidden but not cleared, which is
            // why ReadPage skips invisible ones.
            const bool shown = r < rows_ && f < columns && record < int(records_.size());
            if (shown) {
                const uint32_t value = records_[std::size_t(record)][std::size_t(f)];
                edit->SetText(display_ == dmAscii ? AsciiCellText(value)
                                                  : CellValueText(value, display_ == dmHexadecimal ? 16 : 10));
            }
            edit->SetVisible(shown);
        }
    }
}

void TDataFileEntry::CboDispChange()
{
    // The cells are read under the old mode before display_ changes: 10 typed as hexadecimal is
    // stored as 16 and comes back as 16 in decimal. If a cell fails, the combo box returns to the
    // old mode.
    if (!ReadPage()) {
        CboDisp->SetItemIndex(display_);
        return;
    }
    const std::string chosen = CboDisp->ItemIndex() >= 0 ? CboDisp->Items()[CboDisp->ItemIndex()] : std::string();
    display_ = chosen == LoadResString(sidHexadecimal) ? dmHexadecimal
               : chosen == LoadResString(sidDecimal)   ? dmDecimal
                                                       : dmAscii;
    ShowPage();
}

void TDataFileEntry::CmdPrevClick()
{
    // A cell that does not parse keeps the page where it is, so the user can correct it.
    if (!ReadPage())
        return;
    if (page_ > 0)
        --page_;
    ShowRecordNumbers();
    ShowPage();
    BackToValues();
}

void TDataFileEntry::CmdNextClick()
{
    if (!ReadPage())
        return;
    // The page moves only if a record exists beyond this one: on page 1, 20 records stay and 21 go
    // on to page 2.
    if (10 * page_ + 10 < int(records_.size()))
        ++page_;
    ShowRecordNumbers();
    ShowPage();
    BackToValues();
}

// The click gave the arrow button the keyboard: the typing goes on in the values, in the field
// the user was in (or the page's first one where the new page is shorter), and a space does not
// press the button again.
void TDataFileEntry::BackToValues()
{
    TEdit* field = TxtValue[std::size_t(lastValue_)];
    if (!field->Visible())
        field = TxtValue[0];
    if (field->Visible() && field->CanFocus())
        FocusControl(field);
}

// Looks through the whole ladder for another data file element with this number. Without a ladder
// there is nothing to compare, and the answer is false.
bool TDataFileEntry::IsDuplicateNumber(int number) const
{
    if (!ladder_)
        return false;
    for (int i = 0; i < ladder_->GetItemsInContainer(); ++i) {
        const CRung* rung = ladder_->ItemAt(i);
        // A rung that is commented out does not hold its number, so that number may be used again.
        if (!rung || rung->IsRungCommented())
            continue;
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            const CRungElement* other = (*rung)[k];
            if (!other || other == element_ || other->GetCoilType() != kDataFileTop)
                continue;
            // The element under the cursor is the one being edited, also when the editor hands a copy.
            if (i == ladder_->GetCurrentRungIndex() && other->GetInPos(0) == ladder_->GetCurrentInPos())
                continue;
            // The operands are compared as numbers, so 007 and 7 are the same file.
            if (std::strtol(other->GetOperand(1).c_str(), nullptr, 10) == number)
                return true;
        }
    }
    return false;
}

// Judges all pages, not just the visible one, because a size can shrink after a value was typed:
// 300 suits a two-byte field but no longer fits once the size is 1. ReadPage has to run first,
// since a failure here redraws the grid from records_.
bool TDataFileEntry::CheckFieldValues()
{
    const int fields = DataFileFieldCount(sizes_);
    for (std::size_t r = 0; r < records_.size(); ++r) {
        for (int f = 0; f < fields; ++f) {
            const int size = sizes_[std::size_t(f)];
            if (DataFileValueFits(records_[r][std::size_t(f)], size))
                continue;
            // Show the page of the record so that the field named can be corrected.
            const int row = int(r) % kPageRows;
            // With ten rows to a page, record 37 is row 7 of page 3.
            page_ = int(r) / kPageRows;
            // The page is drawn before the refusal, so that the cell to be corrected is visible
            // when it is given the focus.
            ShowRecordNumbers();
            ShowPage();
            Refuse(FormatText(LoadResString(sidValueTooLarge), std::string(1, FieldLetter(f)), int(r), size),
                   GetValueEdit(row, f));
            return false;
        }
    }
    return true;
}

void TDataFileEntry::Refuse(const std::string& message, TEdit* focus)
{
    // The focus moves only after the message is dismissed, so the user lands in the field that was
    // refused.
    MessageBox(message, LoadResString(sidError), mbOK, miError, this);
    if (focus && focus->CanFocus())
        FocusControl(focus);
}

// Runs the checks in turn and stops at the first refusal with the dialog kept open. Only when all
// pass are stored_ and storedNumber_ set, for Execute to copy into the element.
void TDataFileEntry::CmdOKClick()
{
    // A count typed but not yet taken is taken first, as leaving its field would (Enter reaches
    // OK without leaving it); a count refused on leaving keeps the dialog open.
    if (TxtTotalRecords->Text() != std::to_string(records_.size()))
        TxtTotalRecordsExit();
    if (exitRefused_) {
        // The mark is cleared here so that the next OK is judged afresh.
        exitRefused_ = false;
        return KeepOpen();
    }
    long number = 0;
    if (!ParseTableDecimal(TxtDataFileNumber->Text(), number) || number < 0 || number > kMaxDataFileNumber) {
        Refuse(LoadResString(sidNumberRange), TxtDataFileNumber);
        return KeepOpen();
    }
    if (IsDuplicateNumber(int(number))) {
        Refuse(FormatText(LoadResString(sidDuplicated), int(number)), TxtDataFileNumber);
        return KeepOpen();
    }
    // A longer record can leave more records than Max Record now allows; the bound here is the
    // 10,000 record bytes (so one-byte records that reopened with their pad record still store).
    const int length = DataFileRecordLength(sizes_);
    // The division rounds down: records of 3 bytes allow 3333, and 3334 are refused. The length is
    // not 0, because FieldSizeChanged never accepts 0 for field A.
    if (int(records_.size()) > 10000 / length) {
        Refuse(FormatText(LoadResString(sidRecordRange), DataFileMaxRecords(length)), TxtTotalRecords);
        return KeepOpen();
    }
    // The visible cells may hold values typed since the last read, so they are stored before all
    // records are checked.
    if (!ReadPage() || !CheckFieldValues())
        return KeepOpen();
    TDataFile file;
    file.sizes = sizes_;
    file.records = records_;
    stored_ = EncodeDataFile(file);
    storedNumber_ = int(number);
}
