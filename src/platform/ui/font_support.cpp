// The parts of the controls that use the drawing layer's types (fonts, pictures).
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"

// Resolves control fonts along the parent chain, and loads and paints image pictures. A control
// holds no font until Font() is first called; until then EffectiveFont() finds the nearest
// ancestor's or a shared default.
void TFontDeleter::operator()(TFont* font) const { delete font; }

TFont& TControl::Font() {
    // The first call copies the inherited font, so even a read here cuts the control off from
    // later changes to its parents' fonts.
    if (!font_) font_.reset(new TFont(EffectiveFont()));
    return *font_;
}

const TFont& TControl::EffectiveFont() const {
    static const TFont defaultFont;
    for (const TControl* c = this; c; c = c->parent_)
        if (c->font_) return *c->font_;
    return defaultFont;
}

void TControl::FontChanged() { Changed(TUiProperty::Font); }

TFontDialog::TFontDialog(TComponent* Owner) : TCommonDialog(Owner), font_(new TFont()) {}
TFontDialog::~TFontDialog() = default;
TFont& TFontDialog::Font() { return *font_; }

bool TImage::SetPictureId(int resourceId) {
    pictureId_ = resourceId;
    if (!picture_) picture_ = std::make_unique<TPicture>();
    bool ok = resourceId > 0 && picture_->LoadFromResource(resourceId);
    // A failed load or an id below 1 drops the previous picture too.
    if (!ok) picture_ = std::make_unique<TPicture>();
    SetPictureSize(picture_->Width(), picture_->Height());
    Changed(TUiProperty::Picture);
    Invalidate();
    return ok;
}

void TImage::PaintOn(TCanvas& canvas) {
    if (!picture_ || picture_->Width() == 0) return;
    int x = 0, y = 0;
    if (center_) {
        // A control 100 wide with a picture 140 wide gives -20, an equal overhang on both sides.
        x = (Width() - picture_->Width()) / 2;
        y = (Height() - picture_->Height()) / 2;
    }
    canvas.Draw(x, y, *picture_);
}
