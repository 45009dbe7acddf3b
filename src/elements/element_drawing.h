#pragma once
// Helpers the element drawing code shares: element graphics are computed in screen pixels and
// every coordinate is multiplied by the canvas scale and truncated toward zero when drawn.
#include <string>

#include "platform/graphics/canvas.h"
#include "plc/element_queries.h"

class CRungParameters;

namespace element_drawing {

// An operand as the tag table resolves it, and its comment; without a table, as written and none.
inline std::string AllocationOf(const ITagLookup* symbols, const std::string& operand)
{
    return symbols ? symbols->GetAllocationNumber(operand) : operand;
}

inline std::string CommentOf(const ITagLookup* symbols, const std::string& operand)
{
    return symbols ? symbols->GetComment(operand) : std::string();
}

// How a monitored value that the PLC refused to give is drawn: a state in grey, neither on nor
// off, and a number as "NG", the PLC's own word for a refusal.
inline constexpr TColor kRefusedStateColor = clGray;
inline constexpr const char* kRefusedValueText = "NG";
// How a monitored value not read yet is drawn: a state in light grey, neither on nor off nor
// refused, and a number not at all, so that a value from an earlier read never passes for the
// PLC's.
inline constexpr TColor kNotReadStateColor = clSilver;
inline constexpr const char* kNotReadValueText = "";

// Scale of a canvas (1.0 on the screen).
double ScaleOf(const TCanvas* canvas);

inline int Scaled(double value, double scale)
{
    return static_cast<int>(value * scale);
}

// A line between two unscaled points.
void Line(TCanvas* canvas, double scale, double x1, double y1, double x2, double y2);
// A rectangle between two unscaled corners, with the canvas's current pen and brush.
void Rectangle(TCanvas* canvas, double scale, double left, double top, double right, double bottom);

// Keeps the font colour and the brush of a canvas and puts them back when it goes.
class TTextToolsKeeper {
public:
    explicit TTextToolsKeeper(TCanvas* canvas)
        : canvas_(canvas), fontColor_(canvas->Font.Color()), brush_(canvas->Brush)
    {
    }
    ~TTextToolsKeeper()
    {
        canvas_->Font.SetColor(fontColor_);
        canvas_->Brush = brush_;
    }
    TTextToolsKeeper(const TTextToolsKeeper&) = delete;
    TTextToolsKeeper& operator=(const TTextToolsKeeper&) = delete;

private:
    TCanvas* canvas_;
    TColor fontColor_;
    TBrush brush_;
};

} // namespace element_drawing
