/*
 * Lays out the About dialog at fixed positions in its constructor: a lowered panel with the icon
 * and texts, and an OK button below it. The version caption is the exception, filled in when
 * OnCreate runs.
 */
#include "app/about_box.h"

#include "foundation/product.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kProgramIcon = 9001;
}

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner)
{
    SetName("AboutBox");
    SetCaption("About Varnolt");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(472, 140);   // the longest line whole
    Panel1 = CreateControl<TPanel>(this, "Panel1", 8, 8, 456, 89);
    Panel1->SetBevelOuter(bvLowered);
    ProgramIcon = CreateControl<TImage>(Panel1, "ProgramIcon", 8, 8, 32, 32);
    ProgramIcon->SetPictureId(kProgramIcon);
    ProductName = CreateControl<TLabel>(Panel1, "ProductName", 56, 16, 100, 13);
    // The leading :: is needed: inside the class, ProductName means the label, not the product's
    // name.
    ProductName->SetCaption(std::string(::ProductName) + " Version");
    LblVersion = CreateControl<TLabel>(Panel1, "LblVersion", 160, 16, 40, 13);
    Copyright = CreateControl<TLabel>(Panel1, "Copyright", 56, 40, 392, 13);
    Copyright->SetCaption("Ladder programming for the PLC families of the Varnolt line.");
    Comments = CreateControl<TLabel>(Panel1, "Comments", 56, 60, 392, 13);
    Comments->SetCaption("Copyright the Varnolt developers. All rights reserved.");
    // Centred by hand: (472 - 75) / 2 is 198.5, rounded to 199. A new client width needs a new
    // left edge.
    BitBtn1 = CreateControl<TBitBtn>(this, "BitBtn1", 199, 107, 75, 25);
    BitBtn1->SetKind(bkOK);
    OnCreate = [this](TComponent*) { LblVersion->SetCaption(ProductVersion); };
}
