/*
 * Edits rung comments through a memo that always belongs to the ladder's current rung. That rung
 * is the state the methods share: StoreComment writes the memo into it, so each way of leaving a
 * rung stores first and lets GoToRung change the rung and reload the memo afterwards.
 * InitializeDialog must run before the dialog is shown, as it loads the first comment and records
 * the cursor position that FormClose returns to. Rung indexes count from 0 inside and from 1 in
 * the number field.
 */
#include "editor/rung_comment.h"

#include <cstdio>
#include <string>

#include "editor/mdi_child.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "plc/plc.h"
#include "platform/ui/application.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kRungCommentCaption = 550;
constexpr int kRungCommentHelpContext = 104;
constexpr int kRungCommentUpTriangle = 9401, kRungCommentDownTriangle = 9402;

// Pads to at least three digits: 7 becomes "007", while 1234 stays as it is. Sixteen characters
// hold any 32-bit int with its sign and the closing zero.
std::string RungNumberText(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

// Leading blanks, an optional sign, then the digits up to the first other character; no digits
// give 0. Values too large for a rung number are capped, so they fall outside the rungs.
long ReadRungNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // The index moves past the sign for a plus as well as for a minus.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    // Once the value exceeds 1000000 further digits are read but not added, so it can reach
    // 10000009 at most and does not overflow a 32-bit long. For "123456789" it stays at 1234567.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > 1000000 ? value : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}
} // namespace

TRungComment::TRungComment(TComponent* owner, TMDIChild* window) : TForm(owner), window_(window)
{
    SetName("RungComment");
    SetCaption("Rung Comment Dialog");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(737, 242);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    MemRungComment = CreateControl<TMemo>(this, "MemRungComment", 8, 8, 617, 225);
    MemRungComment->SetScrollBars(ssBoth);
    MemRungComment->SetWordWrap(false);
    Label1 = CreateControl<TLabel>(this, "Label1", 632, 8, 60, 13);
    Label1->SetCaption("Rung no.");
    TxtRungNumber = CreateControl<TEdit>(this, "TxtRungNumber", 632, 24, 97, 21);
    CmdRungCommentPrev = CreateControl<TBitBtn>(this, "CmdRungCommentPrev", 632, 56, 41, 25);
    CmdRungCommentPrev->SetCaption("");
    CmdRungCommentPrev->SetGlyph(kRungCommentUpTriangle);
    CmdRungCommentNext = CreateControl<TBitBtn>(this, "CmdRungCommentNext", 688, 56, 41, 25);
    CmdRungCommentNext->SetCaption("");
    CmdRungCommentNext->SetGlyph(kRungCommentDownTriangle);
    CmdClose = CreateControl<TBitBtn>(this, "CmdClose", 632, 168, 97, 25);
    CmdClose->SetKind(bkClose);
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 632, 208, 97, 25);
    CmdHelp->SetKind(bkHelp);
    MemRungComment->SetTabOrder(0);

    CmdRungCommentPrev->OnClick = [this](TComponent*) { CmdRungCommentPrevClick(); };
    CmdRungCommentNext->OnClick = [this](TComponent*) { CmdRungCommentNextClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    // Leaving the number field is what carries out the jump; typing in it alone does nothing.
    TxtRungNumber->OnExit = [this](TComponent*) { TxtRungNumberExit(); };
    // Storing is tied to the form's closing, so the last comment is kept whichever way the dialog
    // is closed.
    OnClose = [this](TComponent*, TCloseAction&) { FormClose(); };
}

TRungComment::~TRungComment() = default;

void TRungComment::InitializeDialog()
{
    SetCaption(LoadResString(kRungCommentCaption));
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    CRung* rung = ladder ? ladder->GetCurrentRung() : nullptr;
    // Without a window, ladder or current rung the fields stay as they were created.
    if (!rung)
        return;
    // Rung and cursor position are remembered here, before any stepping, because stepping moves
    // the real cursor in the ladder window.
    startRung_ = ladder->GetCurrentRungIndex();
    startPosition_ = ladder->GetCurrentInPos();
    ShowRungNumber(startRung_);
    MemRungComment->SetText(rung->GetRungComment().GetText());
}

void TRungComment::ShowRungNumber(int index)
{
    TxtRungNumber->SetText(RungNumberText(index + 1));
}

// Writes to whichever rung is current at the time of the call, so it has to come before any cursor
// move; called after one, it would put this text on the wrong rung. A true result also tells the
// callers that window and ladder exist, which is why they use them unchecked afterwards.
bool TRungComment::StoreComment()
{
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    CRung* rung = ladder ? ladder->GetCurrentRung() : nullptr;
    if (!rung)
        return false;
    const std::string text = MemRungComment->Text();
    // An unchanged comment adds no undo step and does not mark the document as modified. The undo
    // step is pushed while the rung still has its old comment.
    if (text != rung->GetRungComment().GetText()) {
        // Each rung whose comment changed is one step of Undo.
        window_->PushRungCommentUndo(ladder->GetCurrentRungIndex());
        ladder->SetDirty(true);
    }
    rung->SetRungComment(text);
    // The number of comment lines goes into the rung's height, so it must be set before the start
    // positions of the rungs are worked out again.
    rung->SetCommentLines(static_cast<unsigned short>(CountTextLines(text)));
    ladder->RecalculateRungStartPixels();
    window_->InvalidateLadder();
    return true;
}

// The caller must have stored the memo already, since its text is replaced here. The index has to
// be a valid rung.
void TRungComment::GoToRung(int index)
{
    CLadder* ladder = window_->GetLadder();
    // The column from the dialog's opening is kept while stepping, and the row within the rung is
    // its first.
    window_->MoveCursorToPosition(index, TWinPoint(startPosition_.x, 0));
    // The number is read back from the ladder instead of taken from the argument, so the field
    // shows the rung that really became current.
    ShowRungNumber(ladder->GetCurrentRungIndex());
    CRung* rung = ladder->GetCurrentRung();
    MemRungComment->SetText(rung ? rung->GetRungComment().GetText() : std::string());
}

void TRungComment::CmdRungCommentPrevClick()
{
    if (!StoreComment())
        return;
    const int index = window_->GetLadder()->GetCurrentRungIndex();
    // On the first rung the comment is still stored, but the dialog stays where it is.
    if (index > 0)
        GoToRung(index - 1);
    BackToText();
}

void TRungComment::CmdRungCommentNextClick()
{
    if (!StoreComment())
        return;
    CLadder* ladder = window_->GetLadder();
    const int index = ladder->GetCurrentRungIndex();
    if (index + 1 < ladder->GetItemsInContainer())
        GoToRung(index + 1);
    BackToText();
}

// The click gave the button the keyboard: the user goes on typing the comment, and a space must
// not press the button again.
void TRungComment::BackToText()
{
    if (MemRungComment->CanFocus())
        MemRungComment->SetFocus();
}

void TRungComment::TxtRungNumberExit()
{
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    // Taken before storing, so that a failed store can still put a sensible number back; without a
    // ladder it is 1.
    const int current = ladder ? ladder->GetCurrentRungIndex() + 1 : 1;
    if (!StoreComment()) {
        TxtRungNumber->SetText(RungNumberText(current));
        return;
    }
    const long wanted = ReadRungNumber(TxtRungNumber->Text());
    // Accepts 1 up to the number of rungs, and only if it differs from the present one. With 30
    // rungs "12" goes to index 11, while "0", "31" or a text without digits falls through and the
    // present number is shown again.
    if (wanted != current && wanted >= 1 && wanted <= ladder->GetItemsInContainer()) {
        GoToRung(static_cast<int>(wanted) - 1);
        return;
    }
    TxtRungNumber->SetText(RungNumberText(current));
}

void TRungComment::CmdHelpClick()
{
    CLadder* ladder = window_ ? window_->GetLadder() : nullptr;
    if (!ladder)
        return;
    CPlc* plc = ladder->GetPlc();
    Application()->HelpFileContext(plc ? plc->HelpFileName() : std::string(), kRungCommentHelpContext);
}

void TRungComment::FormClose()
{
    // The last comment is stored while its rung is still current; only then may the cursor go
    // back.
    if (!StoreComment())
        return;
    CLadder* ladder = window_->GetLadder();
    // The ladder's current rung is set back first, then the cursor is placed at the remembered
    // position in it.
    ladder->SetCurrentRung(static_cast<unsigned short>(startRung_));
    window_->MoveCursorToPosition(startRung_, startPosition_);
}
