/*
 * Draws shapes given in unscaled coordinates, scaling each coordinate just before the canvas call.
 */
#include "elements/element_drawing.h"

#include "foundation/canvas_scale.h"

namespace element_drawing {

double ScaleOf(const TCanvas* canvas)
{
    // A scale of zero or less is replaced by 1.0, since it would collapse or mirror the drawing.
    double scale = GetCanvasScale(canvas);
    return scale > 0 ? scale : 1.0;
}

void Line(TCanvas* canvas, double scale, double x1, double y1, double x2, double y2)
{
    canvas->MoveTo(Scaled(x1, scale), Scaled(y1, scale));
    canvas->LineTo(Scaled(x2, scale), Scaled(y2, scale));
}

void Rectangle(TCanvas* canvas, double scale, double left, double top, double right, double bottom)
{
    canvas->Rectangle(Scaled(left, scale), Scaled(top, scale), Scaled(right, scale), Scaled(bottom, scale));
}

} // namespace element_drawing
