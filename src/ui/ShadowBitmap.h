#pragma once
// The drop shadow's pixels, computed from the window's outline: eroded to leave room for
// the soft edge, blurred along its edges with a round kernel, filled in the core, and cut
// out where the window covers it. Kept apart from the shadow window so that it is tested
// without a display.

#include <cstdint>
#include <functional>
#include <vector>

struct ShadowSpan {
    int start = 0; // first pixel inside
    int end = 0;   // one past the last pixel inside; start >= end is an empty row
};

// The window's outline: per row, from the leftmost to one past the rightmost pixel inside
// the region (a row with none is {width, 0}).
std::vector<ShadowSpan> OutlineSpans(int width, int height, const std::function<bool(int x, int y)>& inRegion);

// The window region of a frame with rounded corners of ellipse size cx by cy (0 for square
// corners), as the window layer shapes such a window.
std::function<bool(int x, int y)> RoundRectRegion(int width, int height, int cx, int cy);

struct ShadowParameters {
    int size = 0;
    int sharpness = 5;
    int darkness = 150;
    int xOffset = 5;
    int yOffset = 5;
    uint32_t color = 0; // red in the lowest byte, then green, then blue

    bool operator==(const ShadowParameters&) const = default;
};

// Premultiplied 0xAARRGGBB pixels, rows stored bottom-up as the layered window takes them.
struct ShadowBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // The pixel at x, y counted from the top.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(height - 1 - y) * width + x]; }
};

// The shadow of a window of width by height with the given outline (one span per window
// row): (width + 2 size) by (height + 2 size), empty when that has no area.
ShadowBitmap ComputeShadowBitmap(int width, int height, const std::vector<ShadowSpan>& outline,
                                 const ShadowParameters& parameters);
