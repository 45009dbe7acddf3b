/*
 * Runs the modal coil list for one ladder. Setup takes the ladder, fills the list with the names
 * its PLC offers and selects a first entry, so it has to run before the dialog is shown. Moving
 * through the list refreshes the description, and both OK and a double click go through Choose,
 * which leaves the name and its code in the form for ChooseInstructionByName to read after mrOk. A
 * refused OK is held back in the close query through a flag that lasts for one attempt.
 */
#include "dialogs/edit/enter_coil.h"

#include <cctype>

#include "families/norvet/norvet_series_plc.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "plc/text_format.h"

namespace {

enum : int { sidUnknownSymbol = 9720, sidUnknownSymbolCaption = 9721 };

// Names a Norvet-series PLC of master type 2 does not serve, and the name no PLC lists.
const char* const kMasterType2Lacks[] = {"CALR", "CALW", "CLKR", "CLKW", "ADJ", "ANR1"};
const char kNeverListed[] = "DFLBM";

// Decides whether a name goes into the list. The shorter list applies only when the cast finds a
// Norvet-series PLC and its master type is 2: "CALR" is dropped there but kept for a master type
// of 1 or for another PLC family.
bool Listed(CPlc* plc, const std::string& name)
{
    if (name == kNeverListed)
        return false;
    auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(plc);
    if (!norvet || norvet->GetPLCMasterType() != 2)
        return true;
    for (const char* lacking : kMasterType2Lacks)
        if (name == lacking)
            return false;
    return true;
}

} // namespace

TEnterCoil::TEnterCoil(TComponent* owner) : TForm(owner)
{
    SetName("EnterCoil");
    SetCaption("Coil Selection Dialog");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(292, 232);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 8, 120, 13);
    Label1->SetCaption("Select Coil Name:");
    LstCoilList = CreateControl<TListBox>(this, "LstCoilList", 8, 24, 184, 160);
    // Sorting breaks any link between a list index and the order in which the PLC gave the names,
    // so the handlers read the name back from the list's items and never count through the PLC
    // again.
    LstCoilList->SetSorted(true);
    LstCoilList->OnClick = [this](TComponent*) { LstCoilListClick(); };
    LstCoilList->OnDblClick = [this](TComponent*) { LstCoilListDblClick(); };
    LstCoilList->OnKeyPress = [this](TComponent*, char&) { ShowDescription(); };
    LblCoilDescription = CreateControl<TStaticText>(this, "LblCoilDescription", 8, 192, 276, 32);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 204, 24, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 204, 56, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 204, 88, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    OnActivate = [this](TComponent*) {
        if (LstCoilList->CanFocus())
            LstCoilList->SetFocus();
    };
    // The list forgets what was typed as it takes the focus: the letter typed on the ladder
    // begins its type-ahead once it has the focus, so that the letters typed next go on from it
    // ("t", "i", "m" finds TIM).
    LstCoilList->OnEnter = [this](TComponent*) {
        // Zero means no letter was typed. The flag limits the replay to the first time the list
        // takes the focus; without it, coming back from a button or from the error message would
        // move the selection away from the user's choice.
        if (!typed_ || typeAheadBegun_)
            return;
        typeAheadBegun_ = true;
        char c = char(std::toupper(static_cast<unsigned char>(typed_)));
        LstCoilList->KeyPress(c);
    };
    // The flag is set again after each query, so a refused OK blocks one close and a Cancel that
    // follows still gets through.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        closeAllowed_ = true;
    };
}

TEnterCoil::~TEnterCoil() = default;

void TEnterCoil::Setup(CLadder* ladder, char typed)
{
    ladder_ = ladder;
    typed_ = typed;
    CPlc* plc = ladder ? ladder->GetPlc() : nullptr;
    LstCoilList->Items().Clear();
    if (plc) {
        // An empty name ends the walk. Each GetNextCoilName call goes on from the call before it,
        // so the two functions belong together in one loop.
        for (std::string name = plc->GetFirstCoilName(); !name.empty(); name = plc->GetNextCoilName())
            if (Listed(plc, name))
                LstCoilList->Items().Add(name);
    }
    // The list's own incremental search finds the first name with the letter typed.
    char c = char(std::toupper(static_cast<unsigned char>(typed)));
    if (c)
        LstCoilList->KeyPress(c);
    // When no name matches the letter, or none was typed, the first entry is taken, so a list with
    // entries starts with a description and something for OK to choose.
    if (LstCoilList->ItemIndex() < 0 && LstCoilList->Items().Count() > 0)
        LstCoilList->SetItemIndex(0);
    ShowDescription();
}

// Without a PLC or a valid selection the description already on screen stays as it is.
void TEnterCoil::ShowDescription()
{
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    const int i = LstCoilList->ItemIndex();
    if (!plc || i < 0 || i >= LstCoilList->Items().Count())
        return;
    LblCoilDescription->SetCaption(plc->GetCoilDescription(LstCoilList->Items()[i]));
}

void TEnterCoil::LstCoilListClick()
{
    ShowDescription();
}

// Shared by OK and the double click. The chosen name and code change only on success, so a refusal
// leaves the earlier values in place.
bool TEnterCoil::Choose()
{
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    const int i = LstCoilList->ItemIndex();
    // An empty list has nothing to choose: the dialog stays until the user cancels.
    if (!plc || i < 0 || i >= LstCoilList->Items().Count())
        return false;
    const std::string name = LstCoilList->Items()[i];
    if (!plc->IsValidCoilName(name)) {
        MessageBox(PlcFormat(LoadResString(sidUnknownSymbol).c_str(), name.c_str()),
                   LoadResString(sidUnknownSymbolCaption), mbOK, miError, this);
        if (LstCoilList->CanFocus())
            LstCoilList->SetFocus();
        return false;
    }
    chosenName_ = name;
    chosenCoilType_ = int(plc->CoilIdFromCoilName(name));
    return true;
}

// The OK button carries its own modal result, so returning early would not keep the dialog open;
// clearing the flag makes the close query refuse.
void TEnterCoil::CmdOKClick()
{
    if (!Choose())
        closeAllowed_ = false;
}

// A double click closes nothing by itself, so a refusal needs no flag here. Clearing it would
// block the user's next Cancel instead.
void TEnterCoil::LstCoilListDblClick()
{
    if (Choose())
        SetModalResult(mrOk);
}

void TEnterCoil::CmdHelpClick()
{
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    const int i = LstCoilList->ItemIndex();
    if (!plc || i < 0 || i >= LstCoilList->Items().Count())
        return;
    const std::string& name = LstCoilList->Items()[i];
    Application()->HelpOnInstruction(plc->HelpFileName(), plc->GetHelpId(name), name);
}

// On cancel coilType is left untouched, so the caller must test the result before using it.
bool ChooseInstructionByName(TForm* owner, CLadder* ladder, char typed, int& coilType)
{
    auto dialog = MakeOwned<TEnterCoil>(owner);
    dialog->Setup(ladder, typed);
    if (dialog->ShowModal() != mrOk)
        return false;
    coilType = dialog->ChosenCoilType();
    return true;
}
