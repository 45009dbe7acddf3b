/*
 * Builds a borderless white form that stays on top and is exactly as large as its picture, and
 * notes in painted_ that it has been drawn.
 */
#include "app/splash.h"

#include "platform/graphics/color.h"
#include "platform/ui/ext_controls.h"

namespace {
constexpr int kSplashPicture = 9000;
}

TSprash::TSprash(TComponent* owner) : TForm(owner)
{
    SetName("Sprash");
    SetCaption("Sprash");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poDesktopCenter);
    SetColor(clWhite);
    Image1 = CreateControl<TImage>(this, "Image1", 0, 0, 100, 100);
    Image1->SetAutoSize(true);
    Image1->SetCenter(true);
    Image1->SetPictureId(kSplashPicture);
    // Must precede SetClientSize, which reads the image's size.
    Image1->SetBounds(0, 0, Image1->PictureWidth(), Image1->PictureHeight());
    SetClientSize(Image1->Width(), Image1->Height());
    OnPaint = [this](TComponent*) { painted_ = true; };
}
