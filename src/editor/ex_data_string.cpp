/*
 * Asks for a text in a modal form and returns it only on OK. Execute shows the form and copies the
 * field out after the modal loop; an OK click on an empty field clears closeAllowed_, so the close
 * query refuses and the form stays up.
 */
#include "editor/ex_data_string.h"

#include "platform/graphics/drawing_tools.h"
#include "platform/ui/std_controls.h"

TExDataString::TExDataString(TComponent* owner) : TForm(owner)
{
    SetName("ExDataString");
    SetCaption("String");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(353, 93);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblString = CreateControl<TLabel>(this, "LblString", 8, 10, 60, 13);
    LblString->SetCaption("Character");
    TxtString = CreateControl<TEdit>(this, "TxtString", 8, 26, 337, 21);
    LblString->SetFocusControl(TxtString);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 88, 60, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 184, 60, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    // The flag is set again after one veto, or Cancel would fail after an OK on an empty field.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        closeAllowed_ = true;
    };
    SetActiveControl(TxtString);
}

int TExDataString::Execute(std::string& text)
{
    const int result = ShowModal();
    // On a result other than OK the caller's text is left as it was.
    if (result == mrOk)
        text = TxtString->Text();
    return result;
}

void TExDataString::CmdOKClick()
{
    // Nothing to pack: the dialog waits for a text without a word.
    if (!TxtString->Text().empty())
        return;
    FocusControl(TxtString);
    closeAllowed_ = false;
}
