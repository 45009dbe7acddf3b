#pragma once
// Draws as a printer would while it lives: every coordinate multiplied by the scale.
#include "foundation/canvas_scale.h"

class TPrinterScale {
public:
    explicit TPrinterScale(double scale)
    {
        SetCanvasScaleHook([scale](const TCanvas*) { return scale; });
    }
    ~TPrinterScale() { SetCanvasScaleHook(nullptr); }
    TPrinterScale(const TPrinterScale&) = delete;
    TPrinterScale& operator=(const TPrinterScale&) = delete;
};
