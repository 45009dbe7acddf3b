/*
 * A modeless search dialog that looks through a ladder window's program and moves its cursor to
 * each hit. InitializeDialog loads the search history, the symbol table and the default choices;
 * the check boxes then keep the criteria bits of flags_ current. Next, Previous and Enter all lead
 * to Search, which starts beside the ladder's cursor, goes on from the other end when nothing is
 * found, and reports a failure through Complain. On closing, FormClose gives the history back to
 * the window, which keeps it for the next dialog.
 */
#include "editor/find_string.h"

#include <cctype>
#include <vector>

#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/plc.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kFindStringCaption = 547;
constexpr int kNotFound = 624;
constexpr int kWrappedToFirst = 9743;
constexpr int kWrappedToLast = 9744;
constexpr int kNotFoundCaption = 625;
constexpr int kNothingChecked = 626;
constexpr int kFindStringHelpContext = 100;
constexpr int kFindStringUpTriangle = 9401, kFindStringDownTriangle = 9402;

// Compares byte by byte. The casts matter because std::tolower is undefined for negative values
// other than EOF, which a signed char from 128 up would become.
bool SameTextNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ContainsNoCase(const TStrings& items, const std::string& text)
{
    for (int i = 0; i < items.Count(); ++i)
        if (SameTextNoCase(items[i], text))
            return true;
    return false;
}
} // namespace

// The window pointer is only borrowed and may be null; the methods that use it test it first.
TFindString::TFindString(TComponent* owner, TMDIChild* window) : TForm(owner), window_(window)
{
    SetName("FindString");
    SetPosition(poMainFormCenter);
    SetCaption("Find String");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetClientSize(381, 160);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    Label1 = CreateControl<TLabel>(this, "Label1", 16, 20, 33, 13);
    Label1->SetCaption("Find:");
    CboFindString = CreateControl<TComboBox>(this, "CboFindString", 56, 16, 217, 21);
    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 16, 56, 257, 89);
    GroupBox1->SetCaption("Things to Search:");
    ChkTagName = CreateControl<TCheckBox>(GroupBox1, "ChkTagName", 16, 20, 200, 17);
    ChkTagName->SetCaption("Tag Name");
    ChkAllocNo = CreateControl<TCheckBox>(GroupBox1, "ChkAllocNo", 16, 42, 200, 17);
    ChkAllocNo->SetCaption("Allocation Number");
    ChkComment = CreateControl<TCheckBox>(GroupBox1, "ChkComment", 16, 64, 200, 17);
    ChkComment->SetCaption("Tag Name Comment");
    CmdClose = CreateControl<TBitBtn>(this, "CmdClose", 288, 16, 81, 25);
    CmdClose->SetKind(bkClose);
    // The up arrow searches towards the first rung, the down arrow towards the last; the captions
    // say so.
    CmdPrevious = CreateControl<TBitBtn>(this, "CmdPrevious", 288, 48, 81, 25);
    CmdPrevious->SetCaption("&Previous");
    CmdPrevious->SetGlyph(kFindStringUpTriangle);
    CmdNext = CreateControl<TBitBtn>(this, "CmdNext", 288, 80, 81, 25);
    CmdNext->SetCaption("&Next");
    CmdNext->SetGlyph(kFindStringDownTriangle);
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 288, 120, 81, 25);
    CmdHelp->SetKind(bkHelp);

    ChkTagName->OnClick = [this](TComponent*) { SetFlag(kTagName, ChkTagName->Checked()); };
    ChkAllocNo->OnClick = [this](TComponent*) { SetFlag(kAllocationNumber, ChkAllocNo->Checked()); };
    ChkComment->OnClick = [this](TComponent*) { SetFlag(kComment, ChkComment->Checked()); };
    CmdNext->OnClick = [this](TComponent*) { CmdNextClick(); };
    CmdPrevious->OnClick = [this](TComponent*) { CmdPreviousClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    CboFindString->OnExit = [this](TComponent*) { CboFindStringExit(); };
    CboFindString->OnKeyDown = [this](TComponent*, TKeyCode& key, TShiftState) { CboFindStringKeyDown(key); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
}

TFindString::~TFindString() = default;

void TFindString::InitializeDialog()
{
    SetCaption(LoadResString(kFindStringCaption));
    // Without a window or a ladder the dialog still opens, with no symbols and an empty or
    // unselected history.
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    symbols_ = ladder ? ladder->GetSymbolTable() : nullptr;
    flags_ = kInitialFlags;
    if (ladder) {
        rung_ = ladder->GetCurrentRungIndex();
        position_ = ladder->GetCurrentInPos();
        // operand_ is handed to FindString and takes its result after a hit, so a new dialog
        // starts at the first operand.
        operand_ = 0;
    }
    // The initial 0x33 has the bits 0x01 and 0x02 but not 0x04, so tag name and allocation number
    // start checked and comment unchecked. The copy keeps the three tests independent of any
    // change SetFlag makes to flags_ meanwhile.
    const unsigned flags = flags_;
    ChkTagName->SetChecked((flags & kTagName) != 0);
    ChkAllocNo->SetChecked((flags & kAllocationNumber) != 0);
    ChkComment->SetChecked((flags & kComment) != 0);
    CboFindString->Items().Clear();
    if (window_) {
        for (const std::string& entry : window_->FindHistory())
            CboFindString->Items().Add(entry);
        const int index = window_->FindHistoryIndex();
        CboFindString->SetItemIndex(index);
        // The index comes from the window and is checked against the list before it is used;
        // without a valid entry the text is not set.
        if (index >= 0 && index < CboFindString->Items().Count())
            CboFindString->SetText(CboFindString->Items()[index]);
    }
}

void TFindString::CboFindStringExit()
{
    const std::string text = CboFindString->Text();
    // Entries differing only in case count as one: after "Start", typing "START" adds nothing and
    // the first spelling stays.
    if (!text.empty() && !ContainsNoCase(CboFindString->Items(), text))
        CboFindString->Items().Add(text);
}

void TFindString::CboFindStringKeyDown(TKeyCode& key)
{
    if (key != VK_RETURN)
        return;
    // Enter does not leave the box, so OnExit would not add the text; it is added here before the
    // search.
    CboFindStringExit();
    // Search restores the direction bits and SetFlag changes only the criteria, so these bits keep
    // their initial setting and Enter searches towards the end.
    Search((flags_ & kTowardsEnd) != 0);
}

void TFindString::CmdHelpClick()
{
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    CPlc* plc = ladder ? ladder->GetPlc() : nullptr;
    // Without a PLC to name its help file, the context is opened with an empty file name.
    Application()->HelpFileContext(plc ? plc->HelpFileName() : std::string(), kFindStringHelpContext);
}

void TFindString::Complain(const std::string& text, const std::string& caption)
{
    // The main window may be missing; the message still appears then.
    IMainWindow* frame = MainWindow();
    if (frame)
        frame->SetCommunicationBusy(true);
    MessageBox(text, caption, mbOK, miError, this);
    if (frame)
        frame->SetCommunicationBusy(false);
}

void TFindString::Search(bool towardsEnd)
{
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    if (!ladder)
        return;
    // Each search starts from the ladder's cursor as it is now, not from the last hit, since the
    // user can move it while the dialog is open.
    rung_ = ladder->GetCurrentRungIndex();
    const TWinPoint cursor = ladder->GetCurrentInPos();
    position_ = cursor;
    // The direction lasts for this search only.
    const unsigned saved = flags_;
    // From 0x33, Next gives 0x33 again and Previous gives 0x43: one direction is cleared before
    // the other is set, and the criteria bits stay.
    flags_ = towardsEnd ? ((flags_ & ~kTowardsBeginning) | kTowardsEnd) : ((flags_ & ~kTowardsEnd) | kTowardsBeginning);
    // Starts one column past the cursor in the search direction, so that the element under it is
    // not the first hit again: from (4, 2), Next starts at (5, 2) and Previous at (3, 2).
    TWinPoint start(cursor.x + (towardsEnd ? 1 : -1), cursor.y);
    const std::string text = CboFindString->Text();
    if (!text.empty()) {
        if ((flags_ & (kTagName | kAllocationNumber | kComment)) == 0) {
            Complain(LoadResString(kNothingChecked), LoadResString(kNothingChecked));
        } else {
            // FindString gets local copies to change, so a failed search leaves the members as
            // they were.
            int rung = rung_;
            unsigned operand = operand_;
            bool found = ladder->FindString(text, flags_, symbols_, rung, start, operand);
            if (!found && ladder->GetItemsInContainer() > 0) {
                // Past one end the search goes on from the other, and the status line says so.
                const int last = ladder->GetItemsInContainer() - 1;
                // The first search may have changed rung, start and operand, so all three are set
                // again for the second.
                rung = towardsEnd ? 0 : last;
                start = towardsEnd ? TWinPoint(0, -1)
                                   : TWinPoint(0, ladder->GetRung(static_cast<unsigned short>(last))->GetLadderLines() + 2);
                operand = 0;
                found = ladder->FindString(text, flags_, symbols_, rung, start, operand);
                if (found)
                    SetFrameStatusText(LoadResString(towardsEnd ? kWrappedToFirst : kWrappedToLast));
            } else {
                // Clears the notice an earlier search left after going round; this search did not
                // need to, or there are no rungs.
                SetFrameStatusText("");
            }
            if (found) {
                rung_ = rung;
                position_ = start;
                operand_ = operand;
                window_->FocusLadder();
                window_->MoveCursorToPosition(rung, start);
            } else {
                Complain(FormatText(LoadResString(kNotFound), text), LoadResString(kNotFoundCaption));
                // Puts the cursor back where it stood when the search began; rung_ still holds
                // that rung because only a hit changes it.
                window_->SetCursorPosition(rung_, true, cursor);
                position_ = cursor;
            }
        }
    }
    // Reached from each branch above, since the only early return comes before flags_ is changed.
    flags_ = saved;
}

void TFindString::FormClose(TCloseAction& action)
{
    // Clearing window_ afterwards makes sure the history is handed over only once and that later
    // calls no longer reach the window.
    if (window_) {
        std::vector<std::string> history;
        for (int i = 0; i < CboFindString->Items().Count(); ++i)
            history.push_back(CboFindString->Items()[i]);
        // The selected index goes along with the list, so the next dialog can show the same entry
        // again.
        window_->FindDialogClosed(std::move(history), CboFindString->ItemIndex());
        window_ = nullptr;
    }
    action = caFree;
}
