/*
 * Shows the errors and warnings that a ladder document holds as rows of a list box, and takes the
 * ladder window's cursor to the row picked. A refill copies each message into entries_ and adds
 * its text to the list box in the same step, so a row number serves as the index into both.
 * Clicks, key presses and the two arrow buttons all end in one jump method, which hands the rung
 * and cell to the owner. The owner pointer is dropped when the form is destroyed, so the methods
 * that use it test it first.
 */
#include "editor/ladder_error.h"

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

constexpr int kCaptionErrorMessage = 548;
// Help on an entry that names no topic of its own opens the topic on conversion errors.
constexpr int kHelpConversionErrors = 14;
constexpr const char* kLineFormat = "%c %02d: (%02d, %02d) %s";

TLadderError::TEntry CopyOf(const CErrorMessage& message)
{
    TLadderError::TEntry entry;
    entry.rungIndex = static_cast<int>(message.GetRung());
    entry.line = message.GetLine();
    entry.column = message.GetColumn();
    entry.helpContext = message.GetHelpContext();
    entry.isError = message.IsError();
    entry.text = message.GetText();
    return entry;
}

} // namespace

// Builds the controls and ties the handlers but reads no messages: the list is filled when
// OnCreate runs FormCreate.
TLadderError::TLadderError(TComponent* owner, ILadderErrorOwner* ladderWindow)
    : TForm(owner), ladderWindow_(ladderWindow)
{
    SetName("LadderError");
    SetPosition(poMainFormCenter);
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetClientSize(623, 251);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    LstErrorMessage = CreateControl<TListBox>(this, "LstErrorMessage", 0, 0, 623, 201);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 16, 216, 89, 25);
    CmdOK->SetKind(bkClose);
    CmdPrevError = CreateControl<TBitBtn>(this, "CmdPrevError", 264, 216, 41, 25);
    CmdNextError = CreateControl<TBitBtn>(this, "CmdNextError", 318, 216, 41, 25);
    constexpr int kLadderErrorUpTriangle = 9401, kLadderErrorDownTriangle = 9402;
    CmdPrevError->SetGlyph(kLadderErrorUpTriangle);
    CmdNextError->SetGlyph(kLadderErrorDownTriangle);
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 518, 216, 89, 25);
    CmdHelp->SetKind(bkHelp);

    LstErrorMessage->OnClick = [this](TComponent*) { LstErrorMessageClick(); };
    LstErrorMessage->OnDblClick = [this](TComponent*) { LstErrorMessageDblClick(); };
    LstErrorMessage->OnKeyPress = [this](TComponent*, char& key) { LstErrorMessageKeyPress(key); };
    CmdPrevError->OnClick = [this](TComponent*) { CmdPrevErrorClick(); };
    CmdNextError->OnClick = [this](TComponent*) { CmdNextErrorClick(); };
    // The form has no fixed help context, so the Help button comes to us: the topic is the line's.
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    OnCreate = [this](TComponent*) { FormCreate(); };
    OnDestroy = [this](TComponent*) { FormDestroy(); };
}

TLadderError::~TLadderError() = default;

void TLadderError::FormCreate()
{
    entries_.clear();
    SetCaption(LoadResString(kCaptionErrorMessage));
    FillErrorList();
}

void TLadderError::FormDestroy()
{
    entries_.clear();
    // A ladder window that is freeing its components has already let go of this window; one
    // that is still whole is told, so that it does not keep a pointer to a freed window.
    TComponent* owner = Owner();
    if (ladderWindow_ && owner && !owner->Destroying())
        ladderWindow_->ErrorListClosed();
    // From here on the refill, jump and help methods find no owner and do nothing.
    ladderWindow_ = nullptr;
}

// Messages of the whole document come first, then those of each rung in document order. The old
// rows go even when there is no owner or document to read.
void TLadderError::FillErrorList()
{
    entries_.clear();
    LstErrorMessage->Items().Clear();
    if (!ladderWindow_)
        return;
    CLadder* ladder = ladderWindow_->GetLadder();
    if (!ladder)
        return;
    const int rungs = ladder->GetItemsInContainer();
    // The document's own messages are left out when there are no rungs, as there is then no cell
    // to jump to.
    if (ladder->GetErrorList() && rungs > 0)
        AppendErrorList(*ladder->GetErrorList());
    for (int r = 0; r < rungs; ++r) {
        const CRung* rung = ladder->ItemAt(r);
        const CErrorList* list = rung ? rung->GetErrorList() : nullptr;
        if (!list)
            continue;
        for (std::size_t i = 0; i < list->Count(); ++i) {
            const TEntry entry = CopyOf((*list)[i]);
            // The row shows the rung's start line plus the line within the rung, while the entry
            // keeps the line within the rung for the cursor jump. Widening first keeps the sum
            // from overflowing an int.
            AppendEntry(entry, static_cast<long long>(rung->GetStartLineNumber()) + entry.line);
        }
    }
    if (rungs > 0 && !entries_.empty()) {
        LstErrorMessage->SetItemIndex(0);
        LstErrorMessageDblClick();
    }
}

void TLadderError::AppendErrorList(const CErrorList& list)
{
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TEntry entry = CopyOf(list[i]);
        AppendEntry(entry, entry.line);
    }
}

// Both containers grow only here, which keeps row i and entries_[i] the same message. Rung and
// column count from 0 in the entry and from 1 on the screen; the line is printed as given.
void TLadderError::AppendEntry(const TEntry& entry, long long printedLine)
{
    entries_.push_back(entry);
    LstErrorMessage->Items().Add(FormatText(kLineFormat, entry.isError ? 'E' : 'W',
                                            static_cast<long long>(entry.rungIndex) + 1, printedLine,
                                            static_cast<long long>(entry.column) + 1, entry.text));
}

const TLadderError::TEntry* TLadderError::SelectedEntry() const
{
    const int i = LstErrorMessage->ItemIndex();
    // The pointer returned points into entries_, so it holds only until the next refill.
    if (i < 0 || i >= LstErrorMessage->Items().Count() || static_cast<std::size_t>(i) >= entries_.size())
        return nullptr;
    return &entries_[static_cast<std::size_t>(i)];
}

void TLadderError::LstErrorMessageDblClick()
{
    const TEntry* entry = SelectedEntry();
    if (!entry || !ladderWindow_)
        return;
    // Copied before the owner runs: moving the cursor may repaint and even refill this window.
    const TEntry target = *entry;
    ladderWindow_->FocusLadder();
    ladderWindow_->MoveCursorToPosition(target.rungIndex, TWinPoint(target.column, target.line));
}

void TLadderError::LstErrorMessageClick() { LstErrorMessageDblClick(); }

// Whatever key is pressed, the selected row's cell is shown; the key itself is left unchanged.
void TLadderError::LstErrorMessageKeyPress(char&) { LstErrorMessageDblClick(); }

void TLadderError::CmdPrevErrorClick()
{
    // On the first row this gives -1, and less with no row selected, so the selection stays where
    // it is.
    const int previous = LstErrorMessage->ItemIndex() - 1;
    if (previous < 0)
        return;
    LstErrorMessage->SetItemIndex(previous);
    LstErrorMessageDblClick();
}

void TLadderError::CmdNextErrorClick()
{
    // With no row selected the index is -1, so this picks row 0; on the last row nothing moves.
    const int next = LstErrorMessage->ItemIndex() + 1;
    if (next >= LstErrorMessage->Items().Count())
        return;
    LstErrorMessage->SetItemIndex(next);
    LstErrorMessageDblClick();
}

void TLadderError::CmdHelpClick()
{
    const TEntry* entry = SelectedEntry();
    // Stays -1 when no row is selected and is passed on like that. For a selected entry, -1 means
    // it has no topic of its own and the general one is used.
    int context = -1;
    if (entry)
        context = entry->helpContext == -1 ? kHelpConversionErrors : entry->helpContext;
    CLadder* ladder = ladderWindow_ ? ladderWindow_->GetLadder() : nullptr;
    if (ladder && ladder->GetPlc())
        Application()->HelpFileContext(ladder->GetPlc()->HelpFileName(), context);
}
