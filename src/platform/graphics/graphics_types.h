#pragma once
// Small value types of the drawing layer: points, sizes and rectangles in device pixels.
// A rectangle is left, top, right, bottom with right and bottom exclusive, as the window
// system draws them. The document's own geometry types convert to these implicitly, so element
// code can hand its points and rectangles straight to a canvas.
#include "platform/graphics/geometry.h"

struct TPoint {
    int x = 0;
    int y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int x_, int y_) : x(x_), y(y_) {}
    constexpr TPoint(const TWinPoint& p) : x(p.x), y(p.y) {}
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;

    constexpr TSize() = default;
    constexpr TSize(int cx_, int cy_) : cx(cx_), cy(cy_) {}
    constexpr TSize(const TWinSize& s) : cx(s.width), cy(s.height) {}
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRect(TPoint topLeft, TPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    constexpr TRect(const TWinRect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    TPoint TopLeft() const;   // the tests' own
    TPoint BottomRight() const;   // the tests' own
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// Back to the document's types (one direction only, so mixed comparisons stay unambiguous).
constexpr TWinPoint ToWinPoint(TPoint p) { return {p.x, p.y}; }
constexpr TWinSize ToWinSize(TSize s) { return {s.cx, s.cy}; }

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

