// The ladder window's Find, Rung Comment and Tag Name Editor commands, and the find history the Find dialog
// leaves behind.
#include "editor/ex_data_register.h"
#include "editor/find_string.h"
#include "editor/mdi_child.h"
#include "editor/rung_comment.h"
#include "editor/tag_browser.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

void TMDIChild::EditFindExecute()
{
    // The dialog is built on the first call and kept, so a later call while it is still open only
    // shows it again. FindDialogClosed clears the pointer, and the next call then builds a new
    // one.
    if (!findDialog_) {
        findDialog_ = new TFindString(this, this);
        findDialog_->AfterConstruction();
        findDialog_->InitializeDialog();
    }
    findDialog_->Show();
}

// Takes over the history and drops the pointer without deleting the dialog.
void TMDIChild::FindDialogClosed(std::vector<std::string> history, int index)
{
    findHistory_ = std::move(history);
    findHistoryIndex_ = index;
    findDialog_ = nullptr;
}

void TMDIChild::EditRungCommentExecute()
{
    if (!ladder_ || !ladder_->GetCurrentRung())
        return;
    const TCommandScope scope(*this);
    auto dialog = MakeOwned<TRungComment>(this, this);
    dialog->InitializeDialog();
    dialog->ShowModal();
}

void TMDIChild::PushRungCommentUndo(int rungIndex)
{
    // The record is made from the rung as it stands, so this must run before the comment changes.
    // An index with no rung records nothing.
    CRung* rung = RungAt(rungIndex);
    if (rung)
        PushRungUndo(ukRungComment, rungIndex, ladder_->GetCurrentInPos(), *rung);
}

void TMDIChild::EditTagNameBrowserExecute()
{
    if (!ladder_ || !ladder_->GetSymbolTable())
        return;
    // One tag name editor per window: the open one comes to the front.
    for (int i = 0; i < ComponentCount(); ++i) {
        // A hidden editor does not count: the search goes on, and a new one is made if none is
        // visible.
        if (auto* open = dynamic_cast<TTagBrowser*>(Components(i)); open && open->Visible()) {
            open->BringToFront();
            return;
        }
    }
    auto* browser = new TTagBrowser(this, ladder_.get());
    browser->AfterConstruction();
    browser->ShowEditor(ladder_->GetSymbolTable());
}

void TMDIChild::SetExDataRegisterExecute()
{
    if (!ladder_)
        return;
    const TCommandScope scope(*this);
    auto dialog = MakeOwned<TExDataRegister>(this);
    dialog->Execute(ladder_.get());
    // Redrawn however the dialog ended, as its result is not looked at.
    InvalidateLadder();
}
