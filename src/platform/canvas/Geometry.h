#pragma once
// Integer rectangles, points and sizes in pixels, with the rules of the native
// rectangle helpers: right and bottom are exclusive, an empty intersection is all zero.

#include <algorithm>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return Span(left, right); }
    int Height() const { return Span(top, bottom); }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const Rect&) const = default;

private:
    // The distance between two coordinates, saturated to the int range.
    static int Span(int from, int to)
    {
        const long long d = static_cast<long long>(to) - from;
        return static_cast<int>(std::clamp<long long>(d, -2147483647LL - 1, 2147483647LL));
    }
};

// The overlap of a and b; false and an all-zero rectangle when they do not overlap.
inline bool IntersectRects(Rect& out, const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) {
        out = Rect{};
        return false;
    }
    out = r;
    return true;
}

// The smallest rectangle holding both; an empty rectangle does not count.
inline Rect UnionRects(const Rect& a, const Rect& b)
{
    if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace platform
