/*
 * Lets the user pick a PLC model by name from a sorted list. Execute fills the list, preselects a
 * likely model and runs the dialog; the OK handler stores the chosen name in selected_, which
 * Execute returns only when the dialog ended with OK.
 */
#include "dialogs/online/plc_selection.h"

#include "dialogs/online/program_upload.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "plc/plc.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kPlcSelectionStrCaption = 245;
constexpr int kPlcSelectionHelpContext = 148;
} // namespace

TPlcSelection::TPlcSelection(TComponent* owner, IUploadHost& host, int (*nameIds)(int))
    : TForm(owner), host_(host), nameIds_(nameIds)
{
    SetName("PlcSelection");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientSize(282, 196);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 8, 40, 13);
    Label1->SetCaption("PLC:");
    LstPLCSelection = CreateControl<TListBox>(this, "LstPLCSelection", 8, 24, 170, 164);
    // Sorting means a row's position is not its nameIds index, so the code works with names
    // throughout.
    LstPLCSelection->SetSorted(true);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 192, 24, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 192, 56, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 192, 88, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
}

TPlcSelection::~TPlcSelection() = default;

// Names are added until nameIds returns -1; a null nameIds gives an empty list. The preselection
// is searched for only after filling, since sorting can shift rows as names are added. If neither
// name is found, the index stays -1 and nothing is selected.
void TPlcSelection::FillList()
{
    SetCaption(LoadResString(kPlcSelectionStrCaption));
    LstPLCSelection->Items().Clear();
    for (int index = 0; nameIds_ && nameIds_(index) != -1; ++index)
        LstPLCSelection->Items().Add(LoadResString(nameIds_(index)));
    // The model of the window the user works in; without one, the default PLC for new programs.
    int index = -1;
    if (CPlc* active = host_.GetActivePlc())
        index = LstPLCSelection->Items().IndexOf(active->GetPlcName());
    if (index < 0)
        index = LstPLCSelection->Items().IndexOf(GetDefaultPlcName());
    LstPLCSelection->SetItemIndex(index);
}

std::string TPlcSelection::Execute()
{
    // Drops the choice of an earlier run.
    selected_.clear();
    FillList();
    if (ShowModal() != mrOk)
        return std::string();
    return selected_;
}

void TPlcSelection::CmdOKClick()
{
    const int index = LstPLCSelection->ItemIndex();
    // OK without a selected row gives an empty name, the same result as Cancel.
    selected_ = index >= 0 ? LstPLCSelection->Items()[index] : std::string();
}

void TPlcSelection::CmdHelpClick()
{
    // With no program open the program's own help file answers: its topics are on every page.
    CPlc* plc = host_.GetActivePlc();
    host_.ShowHelp(plc ? plc->HelpFileName() : std::string(), kPlcSelectionHelpContext);
}
