// The batch monitor dialog.
#include "dialogs/online/batch_monitor.h"

#include "dialogs/online/batch_set.h"
#include "dialogs/online/batch_value.h"

#include <cctype>
#include <cstdio>

#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/color.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {
constexpr int kBatchMonitorHelpContext = 801;
enum : int {
    sidFirstTypeEntry = 5232,
};
// A point label is 52 pixels wide, so this pitch leaves 4 pixels between columns.
constexpr int kColumnPitch = 56;
constexpr int kLinePitch = 18;
constexpr int kGridTop = 40;
// Values and comments: the left labels beside column 0, the right ones beside column 4.
constexpr int kLeftCommentLeft = 8 + kColumnPitch;
// Column 5 starts at 8 + 5 * 56 = 288. With the comment width of 264 and a margin of 8 the client
// area becomes 560 pixels wide.
constexpr int kRightCommentLeft = 8 + 5 * kColumnPitch;
constexpr int kRightCommentWidth = 264;

// The type entries in list order: string, letter, and the feature that lists them (null: always).
struct TTypeEntry {
    int stringId;
    char letter;
    bool TPlcFeatures::*listedBy;
};
// The case of a letter matters for timers and counters: RegisterRows asks for the preset with T
// and C, and for the current value with t and c.
constexpr TTypeEntry kTypeEntries[] = {
    {5232, 'I', nullptr}, {5233, 'Q', nullptr}, {5234, 'M', nullptr}, {5235, 't', nullptr},
    {5236, 'T', nullptr}, {5237, 'c', nullptr}, {5238, 'C', nullptr}, {5239, 'R', nullptr},
    {5240, 'D', &TPlcFeatures::batchDataRegisters}, {5241, 'L', &TPlcFeatures::batchLinkWords},
    {5242, 'H', &TPlcFeatures::batchHWords},
};

bool Listed(const TTypeEntry& entry, const TPlcFeatures& features)
{
    return !entry.listedBy || features.*entry.listedBy;
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
} // namespace

TBatchMonitor::TBatchMonitor(TComponent* owner, IMonitorDialogHost& host)
    : TMonitorDialogBase(owner, host, mkBatchMonitor, kBatchMonitorHelpContext)
{
    SetUniqueName("BatchMonitor");
    SetCaption("Batch Monitor Dialog");
    // The right-hand comments run wider than the eight columns of points.
    SetClientSize(kRightCommentLeft + kRightCommentWidth + 8, kGridTop + 10 * kLinePitch + 44);
    auto* lblOperand = CreateControl<TLabel>(this, "LblOperand", 8, 12, 48, 13);
    lblOperand->SetCaption("&Operand");
    CboBatchSpecSym = CreateControl<TComboBox>(this, "CboBatchSpecSym", 68, 8, 96, 21);
    CboBatchSpecSym->SetStyle(csDropDownList);
    auto* lblNo = CreateControl<TLabel>(this, "LblNo", 172, 12, 24, 13);
    lblNo->SetCaption("&No.");
    TxtBatchSpecNo = CreateControl<TEdit>(this, "TxtBatchSpecNo", 198, 8, 72, 21);
    TxtBatchSpecNo->SetMaxLength(static_cast<int>(kMaxOperandText));
    CboMonDisp = CreateControl<TComboBox>(this, "CboMonDisp", 278, 8, 90, 21);
    CboMonDisp->SetStyle(csDropDownList);
    ChkComment = CreateControl<TCheckBox>(this, "ChkComment", 378, 10, 86, 17);
    ChkComment->SetCaption("&Comment");
    for (int i = 0; i < kDevLabels; ++i) {
        const int column = i / 10, line = i % 10;
        char name[32];
        std::snprintf(name, sizeof name, "LblBatDev%02d", i);
        LblBatDev[i] = CreateControl<TLabel>(this, name, 8 + column * kColumnPitch, kGridTop + line * kLinePitch, 52, 16);
        LblBatDev[i]->SetAutoSize(false);
        LblBatDev[i]->SetColor(clBtnFace);
    }
    // Labels 0 to 9 form the left column and those from 10 on the right one. On a word page they
    // hold values, or values on the left and comments on the right when comments are shown.
    for (int i = 0; i < kComLabels; ++i) {
        const int line = i % 10;
        char name[32];
        std::snprintf(name, sizeof name, "LblBatCom%02d", i);
        // The left ones end before the points of column 4, which show beside them on a bit page.
        LblBatCom[i] = i < 10 ? CreateControl<TLabel>(this, name, kLeftCommentLeft, kGridTop + line * kLinePitch,
                                                       4 * kColumnPitch - kLeftCommentLeft, 16)
                              : CreateControl<TLabel>(this, name, kRightCommentLeft, kGridTop + line * kLinePitch,
                                                      kRightCommentWidth, 16);
        LblBatCom[i]->SetAutoSize(false);
        LblBatCom[i]->SetVisible(false);
    }
    const int buttons = kGridTop + 10 * kLinePitch + 12;
    CmdPrev = CreateControl<TButton>(this, "CmdPrev", 8, buttons, 40, 25);
    CmdPrev->SetCaption("<<");
    CmdNext = CreateControl<TButton>(this, "CmdNext", 52, buttons, 40, 25);
    CmdNext->SetCaption(">>");
    CmdChange = CreateControl<TButton>(this, "CmdChange", 120, buttons, 81, 25);
    CmdChange->SetCaption("Change");
    CmdClose = CreateControl<TButton>(this, "CmdClose", 260, buttons, 81, 25);
    CmdClose->SetCaption("&Close");
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 352, buttons, 81, 25);
    CmdHelp->SetCaption("&Help");

    CboBatchSpecSym->OnChange = [this](TComponent*) { TypeChosen(TxtBatchSpecNo->Text()); };
    TxtBatchSpecNo->OnChange = [this](TComponent*) {
        if (CboBatchSpecSym->ItemIndex() < 0 || CboBatchSpecSym->Text().empty())
            return;
        // A bit page starts on a word: the last digit becomes 0 (the field keeps what was typed).
        std::string number = TxtBatchSpecNo->Text();
        if (IsBitLetter(SelectedLetter(), number) && !number.empty())
            number.back() = '0';
        TypeChosen(number);
    };
    // A zero key drops the character, so Enter has no effect in the number field.
    TxtBatchSpecNo->OnKeyPress = [](TComponent*, char& key) {
        if (key == '\r')
            key = 0;
    };
    // The display type and the comment box both change how many rows a page has and what each one
    // covers, so the whole page is laid out and registered again.
    CboMonDisp->OnChange = [this](TComponent*) { FillRows(); };
    ChkComment->OnClick = [this](TComponent*) { FillRows(); };
    CmdPrev->OnClick = [this](TComponent*) { CmdPrevClick(); };
    CmdNext->OnClick = [this](TComponent*) { CmdNextClick(); };
    CmdChange->OnClick = [this](TComponent*) { CmdChangeClick(); };
    // Both actions run the same handler, which picks the dialog by the type of the page; they
    // differ only in caption and in when BatchPopupPopup enables them.
    SetReset = new TAction(this);
    SetReset->SetName("SetReset");
    SetReset->SetCaption("Set/Reset");
    SetReset->OnExecute = [this](TComponent*) { CmdChangeClick(); };
    ChangeValue = new TAction(this);
    ChangeValue->SetName("ChangeValue");
    ChangeValue->SetCaption("Change Value");
    ChangeValue->OnExecute = [this](TComponent*) { CmdChangeClick(); };
    BatchPopup = new TPopupMenu(this);
    BatchPopup->SetName("BatchPopup");
    for (TAction* action : {SetReset, ChangeValue}) {
        auto* item = new TMenuItem(this);
        item->SetAction(action);
        BatchPopup->Items()->Add(item);
    }
    BatchPopup->OnPopup = [this](TComponent*) { BatchPopupPopup(); };
    SetPopupMenu(BatchPopup);
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    CmdHelp->OnClick = [this](TComponent*) { ShowHelp(); };
}

// Runs as the menu opens, so at most one entry is enabled, the one that fits the page shown. With
// no page (letter_ is a blank) both are disabled.
void TBatchMonitor::BatchPopupPopup()
{
    SetReset->SetEnabled(letter_ != ' ' && IsBitType());
    ChangeValue->SetEnabled(letter_ != ' ' && !IsBitType());
}

// Works on the letter of the page shown, not on the selection in the type list, which can differ
// after a number was rejected by TypeChosen.
void TBatchMonitor::CmdChangeClick()
{
    if (letter_ == ' ')
        return;
    // The change goes to the dialog's own PLC or nowhere; the dialogs it opens look it up again.
    if (!CommandPlc())
        return;
    if (IsBitType()) {
        auto dialog = MakeOwned<TBatchSet>(this, host_, letter_);
        dialog->ShowFor(ComPort(), DeviceNumber());
    } else {
        auto dialog = MakeOwned<TBatchValue>(this, host_, letter_);
        dialog->ShowFor(ComPort(), DeviceNumber());
    }
}

TBatchMonitor::~TBatchMonitor() = default;

// LoadSettings may already fill a page, and that asks for the PLC, so the device is set first.
void TBatchMonitor::ShowForDevice(int port, unsigned char deviceNumber)
{
    SetDevice(port, deviceNumber);
    LoadSettings();
    Show();
    FollowMonitoring();
}

// The other methods get the ladder through here instead of reading ladder_, which may point to a
// closed one. Once it is dropped, LadderPlc falls back to the dialog's own PLC.
CLadder* TBatchMonitor::Ladder()
{
    // The ladder window active at opening may have closed since.
    if (ladder_ && !host_.IsLadderOpen(ladder_))
        ladder_ = nullptr;
    return ladder_;
}

// A remembered ladder decides alone: if it has no PLC the answer is null, not Plc(). Callers
// therefore test the result.
CPlc* TBatchMonitor::LadderPlc()
{
    CLadder* ladder = Ladder();
    return ladder ? ladder->GetPlc() : Plc();
}

void TBatchMonitor::LoadSettings()
{
    CboMonDisp->Items().Clear();
    // Starts with the full list. FillRows exchanges it for the short one when the page's type
    // needs that.
    for (int i = 0; i < kDisplayTypeCount; ++i)
        CboMonDisp->Items().Add(LoadResString(kFirstDisplayTypeString + i));
    CboMonDisp->SetItemIndex(0);
    // The blank letter means that no page is chosen; the paging, change and fill methods return at
    // once while it stands.
    letter_ = ' ';
    start_ = "0";
    ladder_ = host_.ActiveLadder();
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    // Entry i of the type list belongs to typeLetters_[i]. The two are cleared and filled together
    // because SelectedLetter finds the letter by the list index alone.
    typeLetters_.clear();
    CboBatchSpecSym->Items().Clear();
    // Without a ladder's PLC, default-constructed features decide which optional types are listed.
    const TPlcFeatures features = plc ? plc->Features() : TPlcFeatures();
    for (const TTypeEntry& entry : kTypeEntries)
        if (Listed(entry, features)) {
            CboBatchSpecSym->Items().Add(LoadResString(entry.stringId));
            typeLetters_.push_back(entry.letter);
        }
    CboBatchSpecSym->SetItemIndex(0);

    const std::string file = GetIniFileName();
    const std::string section = LoadResString(kMonitorSectionString);
    // Must be set before FillRows below, since the layout of the page and its row count depend on
    // it.
    ChkComment->SetChecked(IniReadInt(file, section, LoadResString(kBatchCommentKeyString), 0) != 0);
    std::string stored = IniReadString(file, section, LoadResString(kBatchMonitorKeyString), "");
    if (stored.size() > kMaxOperandText)
        stored.resize(kMaxOperandText);
    // The stored text is the letter followed by the number: "M0010" gives 'M' and "0010". A text
    // of another form leaves the blank letter and "0", and no page is filled.
    if (COperand(stored).HasAllocationNumberForm()) {
        letter_ = stored[0];
        start_ = stored.substr(1);
        // Compares case as well, so a stored t selects the current values and T the presets.
        for (std::size_t i = 0; i < typeLetters_.size(); ++i)
            if (typeLetters_[i] == letter_) {
                CboBatchSpecSym->SetItemIndex(static_cast<int>(i));
                break;
            }
        FillRows();
    }
    TxtBatchSpecNo->SetText(start_);
}

// Writes letter and number as one text, which LoadSettings splits after the first character. The
// comment flag is written as 1 or 0 because it is read back as an integer.
void TBatchMonitor::SaveRows()
{
    const std::string file = GetIniFileName();
    const std::string section = LoadResString(kMonitorSectionString);
    IniWriteString(file, section, LoadResString(kBatchMonitorKeyString), std::string(1, letter_) + start_);
    IniWriteString(file, section, LoadResString(kBatchCommentKeyString), ChkComment->Checked() ? "1" : "0");
}

// Answers a blank when nothing is selected or the index has no letter; TypeChosen then does
// nothing.
char TBatchMonitor::SelectedLetter() const
{
    const int index = CboBatchSpecSym->ItemIndex();
    return index >= 0 && static_cast<std::size_t>(index) < typeLetters_.size() ? typeLetters_[static_cast<std::size_t>(index)]
                                                                              : ' ';
}

// The page changes only after the dialog's PLC has accepted letter and number together. A number
// that is rejected, perhaps because it is only half typed, leaves letter_, start_ and the shown
// page as they were.
void TBatchMonitor::TypeChosen(const std::string& number)
{
    const char letter = SelectedLetter();
    if (letter == ' ')
        return;
    CPlc* plc = Plc();
    if (!plc || !plc->IsAllocationNumberValid(std::string(1, letter) + number))
        return;
    letter_ = letter;
    start_ = number;
    FillRows();
}

// The letter alone decides, in either case, except for L: with the number "100" it is a word, with
// "100.0" a bit, because of the point.
bool TBatchMonitor::IsBitLetter(char letter, const std::string& number) const
{
    const char up = Upper(letter);
    if (up == 'L')
        return number.find('.') != std::string::npos;
    return up == 'I' || up == 'M' || up == 'Q' || up == 'R' || up == 'X' || up == 'Y';
}

bool TBatchMonitor::IsBitType() const
{
    return IsBitLetter(letter_, start_);
}

// No separate state is kept: the list is recognised by its number of entries. The two lists must
// therefore differ in length, and the box must be completely filled before this is asked.
TTypeList TBatchMonitor::CurrentList() const
{
    return CboMonDisp->Items().Count() == kDisplayTypeCount ? TTypeList::Full : TTypeList::Short;
}

// The same index can mean different types in the two lists, so it is translated through the list
// now in the box.
int TBatchMonitor::DisplayType() const
{
    return TypeListItem(CurrentList(), CboMonDisp->ItemIndex());
}

// The display type has no bearing on a bit page, whatever the box has selected.
bool TBatchMonitor::IsDoubleWordDisplay() const
{
    return !IsBitType() && IsDoubleDisplayType(DisplayType());
}

// Counts registered rows, not labels. A row of a bit page is a byte of 8 points, so 8 rows give 64
// points and 2 rows give 16. A double word row takes two operands, which halves the count.
int TBatchMonitor::GetRowCount() const
{
    const bool comments = ChkComment->Checked();
    if (IsBitType())
        return comments ? 2 : 8;
    if (IsDoubleWordDisplay())
        return comments ? 5 : 10;
    return comments ? 10 : 20;
}

// Counts operands, so that the next page starts right after this one. Double words need no case of
// their own: 10 rows of two operands step by 20, just like 20 single words.
int TBatchMonitor::PageStep() const
{
    const bool comments = ChkComment->Checked();
    return IsBitType() ? (comments ? 16 : 64) : (comments ? 10 : 20);
}

void TBatchMonitor::CmdPrevClick()
{
    if (letter_ == ' ')
        return;
    COperand operand(std::string(1, letter_) + start_);
    operand.Decrement(PageStep());
    CPlc* plc = LadderPlc();
    // A step that gives no usable operand keeps the present page, since start_ is assigned only
    // after these tests.
    if (!operand.HasAllocationNumberForm() || !operand.IsValid() || !plc ||
        !plc->IsAllocationNumberValid(operand.GetText()))
        return;
    start_ = operand.GetText().substr(1);
    FillRows();
}

void TBatchMonitor::CmdNextClick()
{
    if (letter_ == ' ')
        return;
    COperand operand(std::string(1, letter_) + start_);
    operand.Increment(PageStep());
    // Taking substr(1) of an empty text would throw, so the length is tested first; the PLC then
    // judges the number.
    const std::string number = operand.GetText().size() > 1 ? operand.GetText().substr(1) : std::string();
    CPlc* plc = Plc();
    if (!plc || !plc->IsAllocationNumberValid(std::string(1, letter_) + number))
        return;
    start_ = number;
    FillRows();
}

std::string TBatchMonitor::GetOperandComment(const std::string& text)
{
    CLadder* ladder = Ladder();
    CSymbolTable* symbols = ladder ? ladder->GetSymbolTable() : nullptr;
    if (!symbols)
        return std::string();
    // The comment hangs on the tag, not on the operand, so the tag is looked up first. An operand
    // without a tag has no comment.
    const std::string tag = symbols->GetTagName(text);
    return tag.empty() ? std::string() : symbols->GetComment(tag);
}

// The row number is ignored: a row's operand is found by stepping on from start_, so the page is
// registered as a whole.
void TBatchMonitor::RegisterRow(int)
{
    RegisterRows();
}

// Gives each valid row of the page its operand and unit. The row numbers must agree with those
// SetCurrentValue uses: on a bit page row 2 begins 16 points after start_, on a double word page
// row 3 begins 6 operands after it.
void TBatchMonitor::RegisterRows()
{
    UnregisterRow(-1);
    ResetWantedRows(static_cast<std::size_t>(kComLabels));
    if (letter_ == ' ')
        return;
    COperand operand(std::string(1, letter_) + start_);
    if (!operand.HasAllocationNumberForm())
        return;
    // A type without a case of its own below is read as single words.
    unsigned char unit = muWord;
    int step = 1;
    switch (operand.GetOperandType()) {
    case OperandType::Input:
    case OperandType::Output:
    case OperandType::InternalRelay:
    case OperandType::ShiftRegister:
    case OperandType::LinkBit:
        // One byte brings eight points, so the next row begins eight points on.
        unit = muByte;
        step = 8;
        break;
    case OperandType::Timer:
    case OperandType::Counter:
        unit = std::isupper(static_cast<unsigned char>(letter_)) ? muPreset : muCurrent;
        break;
    case OperandType::DataRegister:
    case OperandType::LinkWord:
        // A double word covers two consecutive operands, hence the step of 2.
        unit = IsDoubleWordDisplay() ? muDouble : muWord;
        step = IsDoubleWordDisplay() ? 2 : 1;
        break;
    default:
        break;
    }
    CPlc* plc = LadderPlc();
    for (int row = 0; row < GetRowCount(); ++row) {
        // An invalid row is left out, but the operand still moves on and the row number is not
        // reused, so the rows after it keep their places.
        if (plc && plc->IsValidRange(&operand, unit == muDouble ? 2 : 1))
            RegisterOperand(row, operand.GetText(), unit);
        operand.Increment(step);
    }
}

// Lays out the page at letter_ and start_ in a fixed order: first the display list, then the
// registration that depends on it, then captions, and last visibility and colour. The values
// themselves come later through SetCurrentValue.
void TBatchMonitor::FillRows()
{
    if (letter_ == ' ')
        return;
    const bool bits = IsBitType();
    const TTypeList needed = bits || IsTimerOrCounterText(std::string(1, letter_)) || Upper(letter_) == 'H'
                                 ? TTypeList::Short
                                 : TTypeList::Full;
    // The list is rebuilt only when the other one is needed. The matching selection is worked out
    // before Clear, while the old index can still be read.
    if (CurrentList() != needed) {
        const int selection = MapTypeSelection(CurrentList(), needed, CboMonDisp->ItemIndex());
        CboMonDisp->Items().Clear();
        for (int i = 0; i < TypeListSize(needed); ++i)
            CboMonDisp->Items().Add(LoadResString(kFirstDisplayTypeString + TypeListItem(needed, i)));
        CboMonDisp->SetItemIndex(selection);
    }
    // Comes after the list is settled, because the unit and the row count follow from the display
    // type.
    RegisterRows();

    const bool comments = ChkComment->Checked();
    const bool dbl = IsDoubleWordDisplay();
    // Visibility is collected here and applied to all labels at the end, so whatever the new
    // layout does not mention is hidden, including labels left over from a previous layout.
    std::vector<bool> devVisible(kDevLabels, false), comVisible(kComLabels, false);
    for (TLabel* label : LblBatDev)
        label->SetCaption(std::string());
    // Only a bit page empties these labels at once. On a word page an old value stays until a new
    // one replaces it, unless its operand is invalid or the label now takes a comment.
    if (bits)
        for (TLabel* label : LblBatCom)
            label->SetCaption(std::string());
    COperand operand(std::string(1, letter_) + start_);
    CPlc* network = Plc();
    CPlc* ladderPlc = LadderPlc();
    if (bits) {
        const int rows = GetRowCount();
        for (int row = 0; row < rows; ++row)
            for (int k = 0; k < 8; ++k) {
                // Without comments each row fills a column of its own. With comments the two rows
                // go to columns 0 and 4: row 1, point 3 is label 43, and its comment goes to label
                // 13.
                const int dev = comments ? row * 40 + k : row * 10 + k;
                const std::string text = operand.GetFormattedText();
                // Each point is tested by itself. An empty caption marks an invalid one, and
                // SetCurrentValue relies on that.
                const bool valid = network && network->IsAllocationNumberValid(text);
                LblBatDev[dev]->SetCaption(valid ? text : std::string());
                if (comments)
                    LblBatCom[row * 10 + k]->SetCaption(valid ? GetOperandComment(text) : std::string());
                operand.Increment(1);
            }
        for (int column = 0; column < 8; ++column)
            for (int line = 0; line < 8; ++line)
                devVisible[static_cast<std::size_t>(column * 10 + line)] = !comments || column == 0 || column == 4;
        if (comments)
            for (int line = 0; line < 8; ++line)
                comVisible[static_cast<std::size_t>(line)] = comVisible[static_cast<std::size_t>(10 + line)] = true;
    } else {
        const int positions = comments ? 10 : 20;
        const int stride = dbl ? 2 : 1;
        // The position counts operands, not rows. Double words move by two, so every second line
        // stays hidden.
        for (int position = 0; position < positions; position += stride) {
            // Without comments the second ten go to column 4: position 13 is label 1 * 40 + 3 =
            // 43. With comments there are only ten positions, all in column 0.
            const int dev = comments ? position : (position / 10) * 40 + position % 10;
            const bool valid = ladderPlc && ladderPlc->IsValidRange(&operand, stride);
            const std::string text = valid ? operand.GetFormattedText() : std::string();
            LblBatDev[dev]->SetCaption(text);
            // No value will arrive for an operand that is not registered, so an old one would
            // otherwise remain beside the empty name.
            if (!valid)
                LblBatCom[position]->SetCaption(std::string());
            if (comments)
                LblBatCom[10 + position]->SetCaption(valid ? GetOperandComment(text) : std::string());
            devVisible[static_cast<std::size_t>(dev)] = true;
            comVisible[static_cast<std::size_t>(position)] = true;
            if (comments)
                comVisible[static_cast<std::size_t>(10 + position)] = true;
            operand.Increment(stride);
        }
    }
    // The colour is reset as well, since points of the previous page may still be yellow or gray.
    for (int i = 0; i < kDevLabels; ++i) {
        LblBatDev[i]->SetVisible(devVisible[static_cast<std::size_t>(i)]);
        LblBatDev[i]->SetColor(clBtnFace);
    }
    for (int i = 0; i < kComLabels; ++i)
        LblBatCom[i]->SetVisible(comVisible[static_cast<std::size_t>(i)]);
}

void TBatchMonitor::ClearShownValues()
{
    // Points show their state by colour; words their value in the label beside them (the
    // comments, when shown, lie past the values).
    for (TLabel* label : LblBatDev)
        label->SetColor(clBtnFace);
    // On a bit page the second set of labels holds comments or nothing, so there is no value to
    // clear.
    if (IsBitType())
        return;
    // With comments shown the values occupy labels 0 to 9 only; the comments from label 10 on are
    // kept.
    const int values = ChkComment->Checked() ? 10 : 20;
    for (int i = 0; i < values && i < kComLabels; ++i)
        LblBatCom[i]->SetCaption(std::string());
}

// Shows a value at the place where FillRows put the operand of that row, so both must compute the
// label index in the same way.
void TBatchMonitor::SetCurrentValue(int row, int value)
{
    // A row outside the present page is ignored, for example row 9 when double words with comments
    // leave only 5 rows.
    if (row < 0 || row >= GetRowCount())
        return;
    if (IsBitType()) {
        const int base = ChkComment->Checked() ? row * 40 : row * 10;
        for (int k = 0; k < 8; ++k) {
            TLabel* label = LblBatDev[base + k];
            // An empty caption is a point the PLC does not have; the rest of the row is left
            // alone.
            if (label->Caption().empty())
                break;
            // Bit k belongs to point k: the value 5 (binary 101) turns points 0 and 2 yellow and
            // the others to the plain face colour.
            label->SetColor(((value >> k) & 1) ? clYellow : clBtnFace);
        }
        return;
    }
    // FillRows places double words on every second line, so row 3 has its value in label 6.
    const int index = IsDoubleWordDisplay() ? 2 * row : row;
    if (index < kComLabels)
        LblBatCom[index]->SetCaption(FormatMonitorValue(DisplayType(), static_cast<uint32_t>(value)));
}

// The counterpart of SetCurrentValue for a row that could not be read, with the same row check and
// label indexes. A word row shows the refusal text in place of its value.
void TBatchMonitor::SetCurrentValueRefused(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    if (IsBitType()) {
        // Neither on (yellow) nor off: the points of the row are not known.
        const int base = ChkComment->Checked() ? row * 40 : row * 10;
        for (int k = 0; k < 8 && !LblBatDev[base + k]->Caption().empty(); ++k)
            LblBatDev[base + k]->SetColor(clGray);
        return;
    }
    const int index = IsDoubleWordDisplay() ? 2 * row : row;
    if (index < kComLabels)
        LblBatCom[index]->SetCaption(kRefusedRowText);
}
