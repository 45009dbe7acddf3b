/*
 * Forwards text, clipping and font changes to the device if there is one; measuring and the pen
 * position work without it.
 */
#include "platform/graphics/canvas.h"

void TCanvas::SetDevice(ICanvasDevice* device)
{
    device_ = device;
    // A new device has not been given the clip rectangle yet.
    if (device_ && clipped_) device_->SetClipRect(&clip_);
}

const TFont& TCanvas::ResolvedFont()
{
    if (!IsSystemColor(Font.Color())) return Font;
    // Font itself keeps its system colour, so another device can resolve it differently; the next
    // such call overwrites font_.
    font_ = Font;
    font_.SetColor(ResolveColor(Font.Color()));
    return font_;
}

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    if (device_) device_->Text(ResolvedFont(), ResolvedBrush(), TPoint(x, y), text, nullptr);
    penPos_ = TPoint(x + TextWidth(text), y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text)
{
    if (device_) device_->Text(ResolvedFont(), ResolvedBrush(), TPoint(x, y), text, &rect);
}

TSize TCanvas::TextExtent(std::string_view text) const
{
    return device_ ? device_->TextExtent(Font, text) : ModelTextExtent(Font, text);
}

void TCanvas::ClearClipRect()
{
    clipped_ = false;
    clip_ = TRect();
    if (device_) device_->SetClipRect(nullptr);
}
