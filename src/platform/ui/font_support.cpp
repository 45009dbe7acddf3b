// The parts of the controls that need the drawing layer's types (fonts).
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"

#if __has_include("platform/graphics/canvas.h")
#include "platform/graphics/canvas.h"

void TFontDeleter::operator()(TFont* font) const { delete font; }

TFont& TControl::Font() {
    if (!font_) font_.reset(new TFont());
    return *font_;
}

TFontDialog::TFontDialog(TComponent* Owner) : TCommonDialog(Owner), font_(new TFont()) {}
TFontDialog::~TFontDialog() = default;
TFont& TFontDialog::Font() { return *font_; }
#else
void TFontDeleter::operator()(TFont*) const {}  // no font exists without the drawing layer
#endif
