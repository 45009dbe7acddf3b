/*
 * Point arithmetic and the rectangle overlap test.
 */
#include "platform/graphics/geometry.h"

TWinPoint TWinPoint::operator+(const TWinPoint& o) const { return {x + o.x, y + o.y}; }

TWinPoint TWinPoint::operator-(const TWinPoint& o) const { return {x - o.x, y - o.y}; }

bool TWinRect::Intersects(const TWinRect& other) const
{
    // Strict comparisons: (0,0,2,2) and (2,0,4,2) fail at 2 < 2.
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
}
