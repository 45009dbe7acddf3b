#pragma once
// What the tests ask of a recorded drawing: the operations of one kind, the texts drawn, one text
// found, the whole list readable; the operations they expect, with the tools not given the
// canvas's defaults; and gtest's printer of an operation.
#include "platform/graphics/recording_device.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// "Line (1,2)-(3,4) pen{clBlack w1 solid copy}".
std::string ToString(const TCanvasOp& op);
std::string ColorToString(TColor c);
std::ostream& operator<<(std::ostream& os, const TCanvasOp& op);
void PrintTo(const TCanvasOp& op, std::ostream* os);

// Only the operations of one kind, in order.
TCanvasOps OpsOfKind(const TRecordingDevice& device, TCanvasOpKind kind);
std::size_t CountOfKind(const TRecordingDevice& device, TCanvasOpKind kind);
// The texts drawn, in order.
std::vector<std::string> DrawnTexts(const TRecordingDevice& device);
// The first text operation drawing exactly this text, or nullptr.
const TCanvasOp* FindDrawnText(const TRecordingDevice& device, std::string_view text);
// The whole list, one operation per line.
std::string DumpOps(const TRecordingDevice& device);

TCanvasOp LineOp(TPoint from, TPoint to, const TPen& pen = TPen());
TCanvasOp RectangleOp(const TRect& r, const TPen& pen = TPen(), const TBrush& brush = TBrush());
TCanvasOp FillRectOp(const TRect& r, const TBrush& brush = TBrush());
TCanvasOp TextOp(TPoint at, std::string text, const TFont& font, const TBrush& brush = TBrush());

// A recording device whose system colours are the test's own (the headless palette to start with).
class TPaletteRecordingDevice : public TRecordingDevice {
public:
    TPaletteRecordingDevice();
    void SetSystemColor(int index, TColor c);
    TColor SystemColor(int index) const override;

private:
    TColor palette_[sciCount];
};
