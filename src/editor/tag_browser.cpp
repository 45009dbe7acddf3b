/*
 * Lists the symbols of a ladder in a grid, edits the selected row through the fields below it, and
 * can hand a chosen tag or number back to a caller. Each entry point sets symbols_, refreshes the
 * used marks and calls InitializeEditor, which fills the grid from the table and loads a row into
 * the fields. From there the change handlers copy the typing into the grid row shownRow_; comments
 * reach the table while they are typed, tags and numbers only when their field is left. The flag
 * loading_ marks changes made by the code itself, so that the handlers do not take them for the
 * user's input.
 */
#include "editor/tag_browser.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "dialogs/edit/operand_fields.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "plc/operand.h"
#include "plc/plc.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

namespace {
// String resource numbers for the captions and messages, and a help context.
constexpr int kTagBrowserCaption = 549;
constexpr int kTagBrowserInvalidData = 749;
constexpr int kTagBrowserErrorCaption = 77;
constexpr int kNumberAssigned = 3;
constexpr int kTagNameTaken = 9240;
constexpr int kTagBrowserHelpContext = 105;
// Resource numbers of the column headings, in the order of the columns.
constexpr int kHeaders[] = {40, 41, 42, 43};
// Operand type that TxtCoilTagExit does not accept as an address, even if the text has the form of
// one.
constexpr unsigned char kConstantOperand = 20;
// Column positions in the grid; the headings and the widths in the constructor follow the same
// order.
enum { kColUsed = 0, kColTag = 1, kColNumber = 2, kColComment = 3 };

// Lower-case copy for comparing. The cast to unsigned char is needed because tolower is undefined
// for negative char values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lets other dialogs pick a tag or number through ITagPicker without knowing this form. Each call
// makes a new browser, runs it modally and frees it on return. An empty string means that there
// was no symbol table or that nothing was picked.
class TTagBrowserPicker : public ITagPicker {
public:
    std::string BrowseTagName(TForm* owner, CLadder* ladder, const std::string& text) override
    {
        if (!ladder || !ladder->GetSymbolTable())
            return {};
        auto browser = MakeOwned<TTagBrowser>(owner, ladder);
        return browser->BrowseTagName(ladder->GetSymbolTable(), text);
    }
    std::string BrowseAllocationNumber(TForm* owner, CLadder* ladder, const std::string& text) override
    {
        if (!ladder || !ladder->GetSymbolTable())
            return {};
        auto browser = MakeOwned<TTagBrowser>(owner, ladder);
        return browser->BrowseAllocationNumber(ladder->GetSymbolTable(), text);
    }
};
} // namespace

void InstallTagBrowserPicker()
{
    // A static object, since the registered pointer is used long after this function has returned.
    static TTagBrowserPicker picker;
    SetTagPicker(&picker);
}

TTagBrowser::TTagBrowser(TComponent* owner, CLadder* ladder) : TForm(owner), ladder_(ladder)
{
    SetName("TagBrowser");
    SetCaption("Tag Name Editor");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetClientSize(558, 265);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 4, 297, 61);
    GroupBox1->SetCaption("Operand Type:");
    // One filter button: the member that receives it, its name, caption and place, and the filter
    // value it stands for.
    struct TRadioRow {
        TRadioButton** field;
        const char* name;
        const char* caption;
        int left, top;
        char letter;
    };
    // Buttons on the same line must follow each other from left to right, because the loop below
    // takes a button's width from the entry after it.
    const TRadioRow radios[] = {
        {&RdoAll, "RdoAll", "All", 8, 16, kFilterAll},
        {&RdoX, "RdoX", "I", 56, 16, LoadResString(7)[0]},
        {&RdoY, "RdoY", "Q", 96, 16, LoadResString(8)[0]},
        {&RdoM, "RdoM", "M", 136, 16, 'M'},
        {&RdoDR, "RdoDR", "DR", 176, 16, 'D'},
        {&RdoL, "RdoL", "L", 224, 16, 'L'},
        {&RdoT, "RdoT", "TIM", 8, 38, 'T'},
        {&RdoC, "RdoC", "CNT", 64, 38, 'C'},
        {&RdoTC, "RdoTC", "T/C", 120, 38, kFilterTimerCounter},
        {&RdoR, "RdoR", "SFR", 176, 38, 'R'},
        {&RdoEmpty, "RdoEmpty", "?", 232, 38, kFilterNoNumber},
    };
    for (const TRadioRow& row : radios) {
        // Each button reaches up to the next one on its line, not over it.
        const TRadioRow* next = &row + 1;
        const int width = next != std::end(radios) && next->top == row.top ? next->left - row.left - 4 : 52;
        TRadioButton* button = CreateControl<TRadioButton>(GroupBox1, row.name, row.left, row.top, width, 17);
        button->SetCaption(row.caption);
        const char letter = row.letter;
        button->OnClick = [this, button, letter](TComponent*) { FilterClick(button, letter); };
        *row.field = button;
    }
    RgpDisplay = CreateControl<TRadioGroup>(this, "RgpDisplay", 312, 4, 217, 61);
    RgpDisplay->SetCaption("Show Operands:");
    RgpDisplay->SetColumns(2);
    for (const char* item : {"All", "Invalid", "Used", "Unused"})
        RgpDisplay->Items().Add(item);
    // Set before the click handler is attached, so that it cannot start a fill before the grid
    // exists.
    RgpDisplay->SetItemIndex(kShowUsed);
    RgpDisplay->OnClick = [this](TComponent*) {
        if (loading_)
            return;
        // A half-filled entry blocks the change, since refilling the grid would drop it. The group
        // is then put back to the last choice that was shown, with loading_ set so that this does
        // not run the handler again.
        if (IsEntryValid()) {
            FillGrid();
            return;
        }
        loading_ = true;
        RgpDisplay->SetItemIndex(lastDisplay_);
        loading_ = false;
    };

    GrdBrowse = CreateControl<TStringGrid>(this, "GrdBrowse", 8, 72, 461, 121);
    GrdBrowse->SetColCount(4);
    GrdBrowse->SetRowCount(2);
    GrdBrowse->SetFixedCols(0);
    GrdBrowse->SetLeftCol(0);
    GrdBrowse->SetFixedRows(1);
    GrdBrowse->SetDefaultRowHeight(18);
    const int widths[] = {36, 121, 79, 209};   // the first heading is "Used"
    for (int c = 0; c < 4; ++c)
        GrdBrowse->SetColWidths(c, widths[c]);
    GrdBrowse->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goColSizing);
    GrdBrowse->OnSelectCell = [this](TComponent*, int, int row, bool& canSelect) { GrdBrowseSelectCell(row, canSelect); };
    GrdBrowse->OnClick = [this](TComponent*) { lastRow_ = GrdBrowse->Row(); };
    GrdBrowse->OnKeyDown = [this](TComponent*, TKeyCode& key, TShiftState) { GrdBrowseKeyDown(key); };
    GrdBrowse->OnMouseUp = [this](TComponent*, TMouseButton b, TShiftState, int x, int y) { GrdBrowseMouseUp(b, x, y); };

    TxtCoilTag = CreateControl<TEdit>(this, "TxtCoilTag", 8, 200, 121, 21);
    TxtCoilTag->SetMaxLength(20);
    TxtAllocationNo = CreateControl<TEdit>(this, "TxtAllocationNo", 136, 200, 81, 21);
    MemComment = CreateControl<TMemo>(this, "MemComment", 224, 200, 245, 57);
    MemComment->SetMaxLength(80);
    TxtCoilTag->OnChange = [this](TComponent*) { TxtCoilTagChange(); };
    TxtCoilTag->OnExit = [this](TComponent*) { TxtCoilTagExit(); };
    // These two keys commit a changed name at once, as leaving the field would, before the
    // character is handled.
    TxtCoilTag->OnKeyPress = [this](TComponent*, char& key) {
        if ((key == '&' || key == '(') && TxtCoilTag->Text() != committedTag_)
            TxtCoilTagExit();
    };
    TxtAllocationNo->OnChange = [this](TComponent*) { TxtAllocationNoChange(); };
    TxtAllocationNo->OnExit = [this](TComponent*) { TxtAllocationNoExit(); };
    MemComment->OnChange = [this](TComponent*) { MemCommentChange(); };

    CmdClose = CreateControl<TBitBtn>(this, "CmdClose", 476, 72, 75, 25);
    CmdClose->SetKind(bkClose);
    CmdUpdate = CreateControl<TBitBtn>(this, "CmdUpdate", 476, 104, 75, 25);
    CmdUpdate->SetCaption("Refresh");
    CmdNew = CreateControl<TBitBtn>(this, "CmdNew", 476, 136, 75, 25);
    CmdNew->SetCaption("New");
    CmdDelete = CreateControl<TBitBtn>(this, "CmdDelete", 476, 168, 75, 25);
    CmdDelete->SetCaption("Delete");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 476, 232, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdUpdate->OnClick = [this](TComponent*) { CmdUpdateClick(); };
    CmdNew->OnClick = [this](TComponent*) { CmdNewClick(); };
    CmdDelete->OnClick = [this](TComponent*) { CmdDeleteClick(); };
    CmdHelp->OnClick = [this](TComponent*) {
        if (!IsEntryValid())
            return;
        CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
        Application()->HelpFileContext(plc ? plc->HelpFileName() : std::string(), kTagBrowserHelpContext);
    };

    for (int c = 0; c < 4; ++c)
        GrdBrowse->SetCells(c, 0, LoadResString(kHeaders[c]));
    // The field with the focus is taken first, because that can change the texts which
    // IsEntryValid then looks at. If either fails, the form stays open.
    OnCloseQuery = [this](TComponent*, bool& canClose) { canClose = TakeFieldBeingTyped() && IsEntryValid(); };
    // Only the modeless editor frees itself on closing. A modal browser belongs to the picker that
    // made it, and freeing it here as well would free it twice.
    OnClose = [this](TComponent*, TCloseAction& action) {
        if (!Modal())
            action = caFree;
    };
    // Puts the table itself in order of its tags when the form goes, so the table must still exist
    // at that time.
    OnDestroy = [this](TComponent*) {
        if (symbols_)
            symbols_->Sort(kSortByTag);
    };
}

TTagBrowser::~TTagBrowser() = default;

// Opens the browser as a modeless editor without a preset entry. The used marks are brought up to
// date before the grid is filled, because the filter and the first column depend on them.
void TTagBrowser::ShowEditor(CSymbolTable* symbols)
{
    symbols_ = symbols;
    filter_ = kFilterAll;
    presetTag_.clear();
    presetNumber_.clear();
    if (ladder_)
        ladder_->SetUsedInformationToSymbolTable(symbols_);
    InitializeEditor();
    Show();
}

std::string TTagBrowser::BrowseTagName(CSymbolTable* symbols, const std::string& tag)
{
    symbols_ = symbols;
    filter_ = kFilterAll;
    presetTag_ = tag;
    presetNumber_.clear();
    if (ladder_)
        ladder_->SetUsedInformationToSymbolTable(symbols_);
    InitializeEditor();
    // The picked values are set only by Return in the grid, which also sets mrOk; any other way of
    // closing gives an empty string.
    return ShowModal() == mrOk ? pickedTag_ : std::string();
}

std::string TTagBrowser::BrowseAllocationNumber(CSymbolTable* symbols, const std::string& number)
{
    symbols_ = symbols;
    filter_ = kFilterAll;
    presetTag_.clear();
    presetNumber_ = number;
    if (ladder_)
        ladder_->SetUsedInformationToSymbolTable(symbols_);
    InitializeEditor();
    return ShowModal() == mrOk ? pickedNumber_ : std::string();
}

// Tag and number must be both present or both missing. With only one of them the focus goes to the
// empty field and a message is shown, unless loading_ is set; the result is false in either case.
bool TTagBrowser::IsEntryValid()
{
    const bool hasTag = !TxtCoilTag->Text().empty();
    const bool hasNumber = !TxtAllocationNo->Text().empty();
    if (hasTag == hasNumber)
        return true;
    FocusControl(hasTag ? static_cast<TWinControl*>(TxtAllocationNo) : TxtCoilTag);
    if (!loading_)
        MessageBox(LoadResString(kTagBrowserInvalidData), LoadResString(kTagBrowserErrorCaption), mbOK, miError, this);
    return false;
}

void TTagBrowser::InitializeEditor()
{
    SetCaption(LoadResString(kTagBrowserCaption));
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    // The data register filter is offered only if the PLC has such registers; without a PLC it
    // stays available.
    RdoDR->SetEnabled(!plc || plc->Features().dataRegisters);
    // Checking the button under loading_ keeps FilterClick quiet, so the grid is filled once, by
    // the call below.
    loading_ = true;
    RdoAll->SetChecked(true);
    loading_ = false;
    filter_ = kFilterAll;
    FillGrid();
    // Row 1 is the fallback. The search sees only rows that the present display choice lets into
    // the grid, so a preset that is filtered out ends at row 1 too.
    int chosen = 1;
    const int column = !presetTag_.empty() ? kColTag : (!presetNumber_.empty() ? kColNumber : -1);
    if (column >= 0) {
        const std::string& wanted = column == kColTag ? presetTag_ : presetNumber_;
        for (int r = 1; r < GrdBrowse->RowCount(); ++r)
            if (GrdBrowse->Cells(column, r) == wanted) {
                chosen = r;
                break;
            }
        SelectRow(chosen);
        lastRow_ = chosen;
    }
    // The tag in the field counts as committed from the start, so leaving the field untouched
    // changes nothing.
    committedTag_ = GrdBrowse->Cells(kColTag, chosen);
    loading_ = true;
    TxtCoilTag->SetText(committedTag_);
    loading_ = false;
}

// A symbol has to pass two tests: the address filter, then the display choice.
bool TTagBrowser::Keeps(const CSymbol& symbol) const
{
    const std::string& number = symbol.GetAllocationNumber();
    const std::string& tag = symbol.GetSymbol();
    switch (filter_) {
    case kFilterAll: break;
    case kFilterNoNumber:
        if (!number.empty())
            return false;
        break;
    case kFilterTimerCounter:
        // For a number the first letter decides: one starting with T or C passes, one starting
        // with M does not. Without a number only an entry that has no tag either is kept.
        if (number.empty() ? !tag.empty() : (number[0] != 'C' && number[0] != 'T'))
            return false;
        break;
    default:
        if (number.empty() ? !tag.empty() : number[0] != filter_)
            return false;
        break;
    }
    switch (RgpDisplay->ItemIndex()) {
    case kShowInvalid: {
        CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
        // Validity is the PLC's to decide, so without one this choice shows no symbols.
        return plc && !plc->IsAllocationNumberValid(number);
    }
    case kShowUsed: return symbol.GetIsUsed();
    case kShowUnused: return !symbol.GetIsUsed();
    default: return true;
    }
}

// Rebuilds the grid from the table and loads row 1 into the fields, so anything typed but not yet
// committed is lost; callers that must not lose it check the entry first. With an empty table only
// the fields are cleared and the grid cells stay as they are.
void TTagBrowser::FillGrid()
{
    if (!symbols_ || symbols_->Count() == 0) {
        loading_ = true;
        TxtCoilTag->SetText("");
        TxtAllocationNo->SetText("");
        MemComment->SetText("");
        loading_ = false;
        return;
    }
    std::vector<const CSymbol*> kept;
    for (const auto& symbol : *symbols_)
        if (Keeps(*symbol))
            kept.push_back(symbol.get());
    // At least one row is kept below the heading: no matches give 2 rows, 5 matches give 6.
    GrdBrowse->SetRowCount(1 + std::max<int>(1, static_cast<int>(kept.size())));
    // Row 1 is blanked because it would otherwise show an old entry when nothing matches.
    for (int c = 0; c < 4; ++c)
        GrdBrowse->SetCells(c, 1, "");
    int row = 1;
    for (const CSymbol* symbol : kept) {
        GrdBrowse->SetCells(kColUsed, row, symbol->GetIsUsed() ? "*" : "");
        GrdBrowse->SetCells(kColTag, row, symbol->GetSymbol());
        GrdBrowse->SetCells(kColNumber, row, symbol->GetAllocationNumber());
        GrdBrowse->SetCells(kColComment, row, symbol->GetComment());
        ++row;
    }
    GrdBrowse->SetFixedRows(1);
    SelectRow(1);
    // Remembered as the choice to go back to when a later change is refused.
    lastDisplay_ = RgpDisplay->ItemIndex();
}

// Moves the selection from code. With loading_ set GrdBrowseSelectCell returns at once, so there
// is no entry check and the row is loaded only once, by the call at the end. lastRow_ is left to
// the callers.
void TTagBrowser::SelectRow(int row)
{
    loading_ = true;
    GrdBrowse->FocusCell(GrdBrowse->Col(), row, true);
    loading_ = false;
    LoadRow(row);
}

void TTagBrowser::LoadRow(int row)
{
    // Set first: the fields' change handlers below write into the row the fields show, and the
    // grid may still have the row it leaves as its current one.
    shownRow_ = row;
    loading_ = true;
    // All three cells are copied before any field is set, since setting a field runs a handler
    // that writes to the grid.
    const std::string tag = GrdBrowse->Cells(kColTag, row);
    const std::string number = GrdBrowse->Cells(kColNumber, row);
    const std::string comment = GrdBrowse->Cells(kColComment, row);
    TxtCoilTag->SetText(row == 0 ? std::string() : tag);
    TxtAllocationNo->SetText(row == 0 ? std::string() : number);
    MemComment->SetText(row == 0 ? std::string() : comment);
    // The name as the table knows it; TxtCoilTagExit compares the field with it and uses it as the
    // old name in a rename.
    committedTag_ = row == 0 ? std::string() : tag;
    // Number and comment can be edited only once there is a tag to attach them to.
    TxtAllocationNo->SetVisible(!committedTag_.empty());
    MemComment->SetVisible(!committedTag_.empty());
    loading_ = false;
}

void TTagBrowser::GrdBrowseSelectCell(int row, bool& canSelect)
{
    if (row < 0 || row >= GrdBrowse->RowCount() || loading_)
        return;
    // A half-filled entry keeps the selection where it is, so the user has to complete or clear it
    // before moving on.
    if (!IsEntryValid()) {
        canSelect = false;
        return;
    }
    LoadRow(row);
    lastRow_ = row;
}

void TTagBrowser::MarkModified()
{
    if (ladder_)
        ladder_->SetDirty(true);
}

// Follows the typing in the tag field. Only the grid and the other fields change here; the rename
// in the table waits for TxtCoilTagExit.
void TTagBrowser::TxtCoilTagChange()
{
    const std::string text = TxtCoilTag->Text();
    if (text.empty()) {
        // When the user clears the tag, number and comment are cleared with it, which leaves an
        // entry that IsEntryValid accepts.
        if (!loading_) {
            TxtAllocationNo->SetText("");
            MemComment->SetText("");
        }
        TxtAllocationNo->SetVisible(false);
        MemComment->SetVisible(false);
        return;
    }
    GrdBrowse->SetCells(kColTag, shownRow_, text);
    TxtAllocationNo->SetVisible(true);
    MemComment->SetVisible(true);
    if (loading_ || !symbols_)
        return;
    // If the text typed so far is the name of an existing symbol, that symbol's number and comment
    // are shown. loading_ is set meanwhile so that MemCommentChange does not store them.
    if (const CSymbol* symbol = symbols_->Find(text)) {
        const bool wasLoading = loading_;
        loading_ = true;
        TxtAllocationNo->SetText(symbol->GetAllocationNumber());
        MemComment->SetText(symbol->GetComment());
        loading_ = wasLoading;
    }
}

void TTagBrowser::TxtAllocationNoChange()
{
    std::string text = TxtAllocationNo->Text();
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != text) {
        // Setting the upper-case text runs this handler again, and that second run writes the grid
        // cell; this one only puts the caret at the end and leaves. Typing "m5" thus ends as "M5".
        TxtAllocationNo->SetText(upper);
        TxtAllocationNo->SetSelStart(static_cast<int>(upper.size()));
        return;
    }
    // Only the grid follows the typing: the table takes the number once the check on leaving
    // the field has accepted it, so a number another tag holds is never stored.
    GrdBrowse->SetCells(kColNumber, shownRow_, upper);
}

void TTagBrowser::MemCommentChange()
{
    const std::string text = MemComment->Text();
    GrdBrowse->SetCells(kColComment, shownRow_, text);
    const std::string tag = TxtCoilTag->Text();
    if (loading_ || tag.empty() || !symbols_)
        return;
    // Comparing first keeps the document unmodified when the text is the one already stored.
    if (symbols_->GetComment(tag) != text) {
        symbols_->SetComment(tag, text);
        MarkModified();
    }
}

// Commits a changed tag name: checks it, replaces the entry in the table and renames the operands
// in the ladder. False means that the name was refused and the old one is back in the field, so a
// closing form must stay open. An empty or unchanged name is accepted without any work.
bool TTagBrowser::TxtCoilTagExit()
{
    const std::string text = TxtCoilTag->Text();
    if (!symbols_ || text.empty() || text == committedTag_)
        return true;
    // A name another tag holds is refused: taking it would merge the two tags, and every operand
    // of the other would then name this one's address. The comment of an address that has no tag
    // (an entry named by the address itself) is no such tag: the address takes it over below.
    const COperand typed(text);
    // True when the name typed is itself an address; tag and number then become the same text.
    const bool addressForm = typed.GetOperandType() != kConstantOperand && typed.HasAllocationNumberForm();
    if (const CSymbol* other = symbols_->Find(text);
        other && !(addressForm && other->GetAllocationNumber().empty())) {
        MessageBox(FormatText(LoadResString(kTagNameTaken), text), LoadResString(kTagBrowserErrorCaption), mbOK, miError, this);
        loading_ = true;
        TxtCoilTag->SetText(committedTag_);
        loading_ = false;
        if (TxtCoilTag->CanFocus())
            TxtCoilTag->SetFocus();
        return false;
    }
    MarkModified();
    const std::string oldTag = committedTag_;
    // Read before the old entry is deleted, as the table could not tell it afterwards; the new
    // entry takes the mark over below.
    const bool used = !oldTag.empty() && symbols_->GetIsUsed(oldTag);
    const std::string number = TxtAllocationNo->Text();
    const std::string comment = MemComment->Text();
    // The renamed tag's own comment, as the table has it (the fields may show another entry's).
    const std::string ownComment = oldTag.empty() ? comment : symbols_->GetComment(oldTag);
    std::string newTag = text;
    if (addressForm) {
        newTag = typed.GetFormattedText();
        loading_ = true;
        TxtCoilTag->SetText(newTag);
        TxtAllocationNo->SetText(newTag);
        loading_ = false;
        // The old entry has to go before the holder of the address is looked up. Otherwise a tag
        // renamed to its own address would be found as the holder and refused.
        symbols_->Delete(oldTag);
        const std::string holder = symbols_->GetTagName(newTag);
        // A tag in use already has this address, so the deletion is undone: the old entry returns
        // with its own comment, number and used mark, and the grid is filled again because its row
        // already shows the typed name.
        if (!holder.empty() && symbols_->GetIsUsed(holder)) {
            MessageBox(LoadResString(kNumberAssigned), LoadResString(kTagBrowserErrorCaption), mbOK, miError, this);
            loading_ = true;
            TxtCoilTag->SetText(oldTag);
            TxtAllocationNo->SetText(number);
            loading_ = false;
            symbols_->Add(oldTag, ownComment, number);
            symbols_->SetIsUsed(oldTag, used);
            FillGrid();
            return false;
        }
        // The address may have had a comment of its own, without a tag: it stays with it, the
        // renamed tag's comment (if any) after it.
        std::string kept = ownComment;
        // An address comment "A" and a tag comment "B" become "A", a line break and "B". If the
        // tag has none, "A" alone is kept, and equal texts are not doubled.
        if (const CSymbol* entry = symbols_->Find(newTag);
            entry && entry->GetAllocationNumber().empty() && !entry->GetComment().empty() &&
            entry->GetComment() != ownComment)
            kept = ownComment.empty() ? entry->GetComment() : entry->GetComment() + "\r\n" + ownComment;
        if (kept != comment) {
            loading_ = true;
            MemComment->SetText(kept);
            loading_ = false;
        }
        symbols_->Add(newTag, kept, newTag);
    } else {
        // An ordinary name takes the place of the old one with the comment and number from the
        // fields.
        symbols_->Delete(oldTag);
        symbols_->Add(newTag, comment, number);
    }
    symbols_->SetIsUsed(newTag, used);
    // The rungs refer to the tag by name, so they are renamed along with the table. A new entry
    // has no old name to search for.
    if (ladder_ && !oldTag.empty())
        ladder_->SearchAndReplaceTagName(oldTag, newTag);
    committedTag_ = newTag;
    // The committed name can differ from the typing, since an address is written in its formatted
    // form, so the row is written again.
    GrdBrowse->SetCells(kColTag, shownRow_, newTag);
    GrdBrowse->SetCells(kColNumber, shownRow_, TxtAllocationNo->Text());
    handleTagNameField(this, kFieldValidate, TxtCoilTag, TxtAllocationNo, MemComment, -1, 0, 0, ladder_, nullptr, -1);
    return true;
}

// Checks and stores the number when its field is left; false means it was refused. An entry
// missing its tag or number passes here, because IsEntryValid deals with it.
bool TTagBrowser::TxtAllocationNoExit()
{
    if (!symbols_ || TxtCoilTag->Text().empty() || TxtAllocationNo->Text().empty())
        return true;
    // The old number is kept for comparison, since the field check below may store the new one;
    // the document is marked as modified only if the table's number really changed.
    const std::string before = symbols_->GetAllocationNumber(TxtCoilTag->Text());
    if (handleAllocationNumberField(this, kFieldValidate, TxtCoilTag, TxtAllocationNo, MemComment, -1, 0, 0, ladder_,
                                    nullptr, -1) != 0)
        return false;
    GrdBrowse->SetCells(kColNumber, shownRow_, TxtAllocationNo->Text());
    if (symbols_->GetAllocationNumber(TxtCoilTag->Text()) != before)
        MarkModified();
    return true;
}

// The close box takes no keyboard: the field being typed in is taken as leaving it takes it (as
// the Close button's click does), so that what the user typed last is not lost.
bool TTagBrowser::TakeFieldBeingTyped()
{
    if (ActiveControl() == TxtCoilTag)
        return TxtCoilTagExit();
    if (ActiveControl() == TxtAllocationNo)
        return TxtAllocationNoExit();
    // Other controls have nothing waiting: comments are stored as they are typed.
    return true;
}

void TTagBrowser::FilterClick(TRadioButton* button, char letter)
{
    // Ignores changes made by the code and a button that is being switched off.
    if (loading_ || !button->Checked())
        return;
    if (!IsEntryValid()) {
        // The clicked button is already checked at this point, so the one belonging to the filter
        // still in force has to be checked again.
        RestoreFilterButton();
        return;
    }
    filter_ = letter;
    FillGrid();
}

// Finds the button for filter_ and checks it without running FilterClick. A value that matches no
// other button leaves All.
void TTagBrowser::RestoreFilterButton()
{
    TRadioButton* button = RdoAll;
    switch (filter_) {
    case kFilterNoNumber: button = RdoEmpty; break;
    case kFilterTimerCounter: button = RdoTC; break;
    case 'X': button = RdoX; break;
    case 'Y': button = RdoY; break;
    case 'M': button = RdoM; break;
    case 'D': button = RdoDR; break;
    case 'L': button = RdoL; break;
    case 'T': button = RdoT; break;
    case 'C': button = RdoC; break;
    case 'R': button = RdoR; break;
    default:
        // The letters of these two filters come from the string resources, so they cannot be case
        // labels and are compared here.
        if (filter_ == LoadResString(7)[0])
            button = RdoX;
        else if (filter_ == LoadResString(8)[0])
            button = RdoY;
        break;
    }
    loading_ = true;
    button->SetChecked(true);
    loading_ = false;
}

// Inserts an empty row at the selected place for a new entry. The table is not touched until the
// tag is committed. Nothing happens while the current entry is half-filled, the table already
// holds a symbol without a name, or the first row has no tag.
void TTagBrowser::CmdNewClick()
{
    if (!symbols_ || !IsEntryValid() || symbols_->Find(std::string()) || GrdBrowse->Cells(kColTag, 1).empty())
        return;
    const int at = GrdBrowse->Row();
    GrdBrowse->SetRowCount(GrdBrowse->RowCount() + 1);
    // Copied from the bottom up, so that each row is read before it is overwritten. With entries
    // in rows 1 to 3 and the new one at 2, row 4 takes row 3, row 3 takes row 2, and row 2 is then
    // blanked.
    for (int r = GrdBrowse->RowCount() - 1; r > at; --r)
        for (int c = 0; c < 4; ++c)
            GrdBrowse->SetCells(c, r, GrdBrowse->Cells(c, r - 1));
    for (int c = 0; c < 4; ++c)
        GrdBrowse->SetCells(c, at, "");
    SelectRow(at);
    lastRow_ = at;
    // The user goes on with the new row's tag: the click gave the button the keyboard, and a
    // space would press it again.
    if (TxtCoilTag->CanFocus())
        TxtCoilTag->SetFocus();
}

// Removes a row by pulling the following ones up. The last remaining row is only blanked, because
// the grid keeps one row below the heading.
void TTagBrowser::DeleteGridRow(int row)
{
    if (GrdBrowse->RowCount() <= 2) {
        for (int c = 0; c < 4; ++c)
            GrdBrowse->SetCells(c, 1, "");
        return;
    }
    // Runs downward, the opposite of the insertion: with 3 entries and row 2 removed, row 2 takes
    // row 3 and the grid is then shortened by one.
    for (int r = row; r + 1 < GrdBrowse->RowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            GrdBrowse->SetCells(c, r, GrdBrowse->Cells(c, r + 1));
    GrdBrowse->SetRowCount(GrdBrowse->RowCount() - 1);
}

void TTagBrowser::CmdDeleteClick()
{
    if (!symbols_)
        return;
    const int row = GrdBrowse->Row();
    symbols_->Delete(GrdBrowse->Cells(kColTag, row));
    MarkModified();
    // The fields are emptied under loading_, so that their handlers do not take this for typing
    // and store an empty comment.
    loading_ = true;
    TxtCoilTag->SetText("");
    TxtAllocationNo->SetText("");
    MemComment->SetText("");
    loading_ = false;
    // Needed although FillGrid follows: if that was the last symbol, FillGrid returns without
    // touching the grid, and the deleted entry would still be shown.
    DeleteGridRow(row);
    FillGrid();
}

void TTagBrowser::CmdUpdateClick()
{
    if (!IsEntryValid())
        return;
    // The ladder may have been edited since the modeless window was opened, so the used marks are
    // worked out again before they are filtered and shown.
    if (ladder_)
        ladder_->SetUsedInformationToSymbolTable(symbols_);
    FillGrid();
}

// Insert and Delete do what the buttons New and Delete do.
void TTagBrowser::GrdBrowseKeyDown(TKeyCode& key)
{
    if (key == VK_INSERT) {
        CmdNewClick();
    } else if (key == VK_DELETE) {
        CmdDeleteClick();
    } else if (key == VK_RETURN && Modal()) {
        // Return picks the selected row, and only in a modal browser, where a caller waits for the
        // result. Tag and number are both taken; the entry point that was called returns the one
        // it needs.
        pickedTag_ = GrdBrowse->Cells(kColTag, GrdBrowse->Row());
        pickedNumber_ = GrdBrowse->Cells(kColNumber, GrdBrowse->Row());
        SetModalResult(mrOk);
    }
}

// A left click on the heading of the tag or number column sorts by it; the other two headings do
// nothing.
void TTagBrowser::GrdBrowseMouseUp(TMouseButton button, int x, int y)
{
    int col = -1, row = -1;
    if (button == mbLeft && GrdBrowse->MouseToCell(x, y, col, row) && row == 0 && (col == kColTag || col == kColNumber))
        SortByColumn(col);
}

// Reorders only the grid's rows; the symbol table keeps its order, and the next FillGrid brings
// that order back.
void TTagBrowser::SortByColumn(int column)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < GrdBrowse->RowCount(); ++r)
        rows.push_back(GrdBrowse->Rows(r));
    // Ascending without regard to case; empty cells after the others.
    std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
        const std::string& x = a[static_cast<std::size_t>(column)];
        const std::string& y = b[static_cast<std::size_t>(column)];
        // When just one of the two is empty, the filled one goes first: "b", "" and "A" become
        // "A", "b" and "". The stable sort leaves equal texts in the order they had.
        if (x.empty() != y.empty())
            return y.empty();
        return Lower(x) < Lower(y);
    });
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            GrdBrowse->SetCells(c, static_cast<int>(r) + 1, rows[r][static_cast<std::size_t>(c)]);
    // The selected row now holds another entry, so the fields are loaded again; otherwise the next
    // typing would be written over the wrong one.
    LoadRow(GrdBrowse->Row());
}
