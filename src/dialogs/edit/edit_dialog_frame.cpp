/*
 * Supplies what the instruction dialogs have in common. A dialog's Execute has to call Begin
 * first, since Plc() and Symbols() are null until then and ShowHelp needs the PLC. A failed check
 * calls RefuseClose, and the close query that follows reads the flag and sets it again. The
 * working element lives until the form's OnDestroy or a change of code.
 */
#include "dialogs/edit/edit_dialog_frame.h"

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "plc/plc.h"

namespace {
enum : int { sidHelpError = 117, sidNoHelp = 213 };
}

TEditDialogFrame::TEditDialogFrame(TComponent* owner, CLadder* ladder) : TForm(owner), ladder_(ladder)
{
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
    OnDestroy = [this](TComponent*) { DropWorkingElement(); };
}

TEditDialogFrame::~TEditDialogFrame() = default;

void TEditDialogFrame::FormCloseQuery(bool& canClose)
{
    canClose = closeAllowed_;
    closeAllowed_ = true;
}

void TEditDialogFrame::Begin(CSymbolTable* symbols)
{
    plc_ = ladder_ ? ladder_->GetPlc() : nullptr;
    symbols_ = symbols;
}

CRungElement* TEditDialogFrame::WorkingElementFor(int coilType)
{
    // The same code gets the same element back, with its data. If no element can be made for a new
    // code, the previous one is returned, which may be null or have another code, so callers must
    // test for null.
    if (working_ && working_->GetCoilType() == coilType)
        return working_.get();
    std::unique_ptr<CRungElement> made = MakeRungElement(coilType, TWinPoint(0, 0));
    if (!made)
        return working_.get();
    if (working_)
        *made = *working_;
    working_ = std::move(made);
    return working_.get();
}

void TEditDialogFrame::DropWorkingElement()
{
    working_.reset();
}

void TEditDialogFrame::ShowHelp(int coilType)
{
    if (plc_ && coilType >= 0 && plc_->IsValidInstructionCode(static_cast<unsigned>(coilType))) {
        // The family's context for the instruction now chosen, as its help file is laid out.
        const int context = plc_->GetHelpId(static_cast<unsigned>(coilType));
        // A context of 0 or less from the PLC falls back to the dialog's own helpContext_.
        Application()->HelpOnInstruction(plc_->HelpFileName(), context > 0 ? context : helpContext_,
                                         plc_->CoilNameFromCoilId(static_cast<unsigned>(coilType)));
        return;
    }
    MessageBox(LoadResString(sidNoHelp), LoadResString(sidHelpError), mbOK, miError, this);
}
