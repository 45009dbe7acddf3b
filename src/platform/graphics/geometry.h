#pragma once
// Positions and extents in the rung grid and on the canvas.

struct TWinPoint {
    int x = 0;
    int y = 0;

    constexpr TWinPoint() = default;
    constexpr TWinPoint(int x_, int y_) : x(x_), y(y_) {}

    constexpr bool operator==(const TWinPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const TWinPoint& o) const { return !(*this == o); }
    // Coordinate by coordinate: an offset or a size added, the distance between two points.
    TWinPoint operator+(const TWinPoint& o) const;
    TWinPoint operator-(const TWinPoint& o) const;
};

struct TWinSize {
    int width = 0;
    int height = 0;

    constexpr TWinSize() = default;
    constexpr TWinSize(int w, int h) : width(w), height(h) {}

    constexpr bool operator==(const TWinSize& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const TWinSize& o) const { return !(*this == o); }
};

struct TWinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr TWinRect() = default;
    constexpr TWinRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TWinRect(const TWinPoint& topLeft, const TWinPoint& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    constexpr bool operator==(const TWinRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const TWinRect& o) const { return !(*this == o); }

    // Edges belong to the rectangle.
    constexpr bool Contains(const TWinPoint& p) const
    {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    // Whether the two rectangles overlap; rectangles that only touch at an edge do not.
    bool Intersects(const TWinRect& other) const;
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr TWinPoint TopLeft() const { return {left, top}; }
    constexpr TWinPoint BottomRight() const { return {right, bottom}; }
};
