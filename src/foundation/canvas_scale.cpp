/*
 * Answers scale queries through one replaceable hook, held in a function-local static that exists
 * before its first use.
 */
#include "foundation/canvas_scale.h"

namespace {

TCanvasScaleHook& Hook()
{
    static TCanvasScaleHook hook;
    return hook;
}

} // namespace

double GetCanvasScale(const TCanvas* canvas)
{
    const TCanvasScaleHook& hook = Hook();
    return hook ? hook(canvas) : 1.0;
}

void SetCanvasScaleHook(TCanvasScaleHook hook)
{
    Hook() = std::move(hook);
}
