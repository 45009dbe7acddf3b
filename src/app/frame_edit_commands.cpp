// The main window's commands that act on the active ladder window (Save, Save As, Undo, Cut,
// Copy, Paste, the rows, columns and rungs), the PLC's adjustment of the active window's popup,
// and the copy buffer the ladder windows share.
#include "app/mdi_frame.h"
#include "editor/copy_buffer.h"
#include "editor/mdi_child.h"
#include "platform/ui/actions.h"

namespace {

struct TForwardedCommand {
    const char* action;
    const char* shortCut;   // empty: none
    void (TMDIChild::*command)();
};

const TForwardedCommand kForwarded[] = {
    {"FileSave", "Ctrl+S", &TMDIChild::FileSaveExecute},
    {"FileSaveAs", "", &TMDIChild::FileSaveAsExecute},
    {"EditUndo", "Ctrl+Z", &TMDIChild::EditUndoExecute},
    {"EditCut", "Ctrl+X", &TMDIChild::EditCutExecute},
    {"EditCopy", "Ctrl+C", &TMDIChild::EditCopyExecute},
    {"EditPaste", "Ctrl+V", &TMDIChild::EditPasteExecute},
    {"EditInsertRow", "", &TMDIChild::EditInsertRowExecute},
    {"EditInsertColumn", "", &TMDIChild::EditInsertColumnExecute},
    {"EditInsertRung", "", &TMDIChild::EditInsertRungExecute},
    {"EditAppendRow", "", &TMDIChild::EditAppendRowExecute},
    {"EditAppendColumn", "", &TMDIChild::EditAppendColumnExecute},
    {"EditAppendRung", "", &TMDIChild::EditAppendRungExecute},
    {"EditDeleteRow", "", &TMDIChild::EditDeleteRowExecute},
    {"EditDeleteColumn", "", &TMDIChild::EditDeleteColumnExecute},
    {"EditDeleteRung", "", &TMDIChild::EditDeleteRungExecute},
    {"EditFind", "", &TMDIChild::EditFindExecute},
    {"EditRungComment", "", &TMDIChild::EditRungCommentExecute},
    {"EditTagNameBrowser", "", &TMDIChild::EditTagNameBrowserExecute},
};

} // namespace

void TMDIFrame::ForwardEditCommands()
{
    for (const TForwardedCommand& row : kForwarded) {
        TAction* action = Find<TAction>(row.action);
        if (!action) {
            // Save As has no tool button; its action is made here with the others' shape.
            action = MDIFrameActionList->AddAction(row.action, "Save &As ...");
            action->SetHint("Save As|Save the active ladder file with a new name");
        }
        if (*row.shortCut != '\0')
            action->SetShortCut(TextToShortCut(row.shortCut));
        const auto command = row.command;
        action->OnExecute = [this, command](TComponent*) {
            // Without an active ladder window these commands do nothing.
            if (auto* child = dynamic_cast<TMDIChild*>(GetActiveLadderWindow()))
                (child->*command)();
        };
    }
}

void TMDIFrame::SetLadderPopupItemVisible(const std::string& itemName, bool visible)
{
    if (auto* child = dynamic_cast<TMDIChild*>(GetActiveLadderWindow()))
        child->SetPopupItemVisible(itemName, visible);
}

void TMDIFrame::SetCopyBuffer(std::unique_ptr<CCutCopyPasteItem> item)
{
    copyBuffer_ = std::move(item);
}
