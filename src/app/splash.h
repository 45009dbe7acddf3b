#pragma once
// The splash window shown while the main window starts: borderless, on top, centred, white, one
// picture. It notes when it has painted itself so that start-up stops waiting for it.
#include "platform/ui/form.h"

class TImage;

class TSprash : public TForm {
public:
    explicit TSprash(TComponent* owner);
    const char* ClassName() const override { return "TSprash"; }

    bool Painted() const { return painted_; }
    TImage* Image1 = nullptr;

private:
    bool painted_ = false;
};
