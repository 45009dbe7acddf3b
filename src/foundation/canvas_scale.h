#pragma once
// The factor from screen pixels to a canvas's pixels: 1.0 on the screen, larger on a printer.
// The editor knows it (its active ladder window) and installs the hook; without one it is 1.0.
#include <functional>

class TCanvas;

using TCanvasScaleHook = std::function<double(const TCanvas*)>;

double GetCanvasScale(const TCanvas* canvas);
inline double GetCanvasScale(const TCanvas& canvas) { return GetCanvasScale(&canvas); }

// An empty hook restores the default of 1.0.
void SetCanvasScaleHook(TCanvasScaleHook hook);
