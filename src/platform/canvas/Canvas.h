#pragma once
// A drawing surface: 32-bit premultiplied ARGB pixels (owned, or wrapped from a window's
// buffer) with nested clipping, fills, gradients, strokes, images and text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/Geometry.h"
#include "platform/canvas/PixelImage.h"
#include "platform/canvas/TextFont.h"

namespace platform {

// Pen styles, numbered as the native pens number them.
namespace PenStyle {
inline constexpr int Solid = 0;
inline constexpr int Dash = 1;
inline constexpr int Dot = 2;
inline constexpr int DashDot = 3;
inline constexpr int DashDotDot = 4;
inline constexpr int Null = 5;
} // namespace PenStyle

class Canvas {
public:
    // Transparent pixels owned by the canvas.
    Canvas(int width, int height);
    // Pixels owned by the caller (for example a window's buffer), rows `stride` bytes apart.
    Canvas(uint32_t* pixels, int width, int height, int stride);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const;
    int Height() const;
    // The premultiplied 0xAARRGGBB value of a pixel; 0 outside the surface.
    uint32_t PixelAt(int x, int y) const;
    // The pixels as an image (a copy), e.g. to draw one canvas onto another.
    PixelImage Snapshot() const;

    // Every pixel (within the clip) becomes the colour, without blending.
    void Clear(uint32_t argb = 0);

    // Clips nest: each push narrows the current clip until the matching pop.
    void PushClip(const Rect& rect);
    void PushRoundClip(const Rect& rect, int ellipseWidth, int ellipseHeight);
    void PopClip();

    // Colours are straight (not premultiplied) 0xAARRGGBB; everything blends source-over.
    void FillRect(const Rect& rect, uint32_t argb);
    // A linear gradient between two opaque colours, blended with a constant opacity.
    void FillGradient(const Rect& rect, uint32_t from, uint32_t to, bool vertical, uint8_t opacity);
    void StrokeLine(Point from, Point to, int width, uint32_t argb, int penStyle);
    // The outline lies inside the rectangle.
    void StrokeRect(const Rect& rect, int width, uint32_t argb, int penStyle);
    void StrokeRoundRect(const Rect& rect, int width, int ellipseWidth, int ellipseHeight, uint32_t argb, int penStyle);
    // The source part of the image scaled onto dest (nearest pixel), with constant alpha.
    void DrawImage(const PixelImage& image, const Rect& source, const Rect& dest, uint8_t alpha);
    // Text in the rectangle with the TextStyle flags; the colour's alpha byte is ignored.
    void DrawText(const TextFont& font, std::wstring_view text, const Rect& rect, uint32_t argb, unsigned style);

    bool WritePng(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Pushes a clip for the lifetime of the scope.
class ClipScope {
public:
    ClipScope(Canvas& canvas, const Rect& rect) : canvas_(canvas) { canvas_.PushClip(rect); }
    ClipScope(Canvas& canvas, const Rect& rect, int ellipseWidth, int ellipseHeight) : canvas_(canvas)
    {
        canvas_.PushRoundClip(rect, ellipseWidth, ellipseHeight);
    }
    ~ClipScope() { canvas_.PopClip(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    Canvas& canvas_;
};

} // namespace platform
