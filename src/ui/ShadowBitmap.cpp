/*
 * Turns a window outline into premultiplied shadow pixels. OutlineSpans and RoundRectRegion give
 * one span per row. ComputeShadowBitmap shifts the outline into shadow rows and erodes it in
 * ErodedAnchors. It then stamps a round falloff kernel along the left and right edges of each row
 * and fills the spans at full darkness. Last, it clears what the offset window covers.
 * ShadowCanvas hides the bottom-up row order and clips every write.
 */
#include "ui/ShadowBitmap.h"

#include <algorithm>
#include <cmath>

#include "platform/window/WindowOutline.h"

namespace {

// Moves the low (red) byte to bits 16 to 23 and the third (blue) byte to bits 0 to 7, each scaled
// by alpha/255; red 255 at alpha 128 gives 0x80800000.
uint32_t PremultipliedPixel(uint32_t color, uint32_t alpha)
{
    const uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    return alpha << 24 | (red * alpha / 255) << 16 | (green * alpha / 255) << 8 | (blue * alpha / 255);
}

class ShadowCanvas {
public:
    ShadowCanvas(ShadowBitmap& bitmap) : m_bitmap(bitmap) {}

    // Row counted from the top; pixels outside the bitmap are skipped.
    void Set(int x, int row, uint32_t pixel)
    {
        if (Inside(x, row)) Pixel(x, row) = pixel;
    }
    void Raise(int x, int row, uint32_t pixel)
    {
        // Whole pixels are compared, so the top alpha byte decides and overlapping stamps keep the
        // darkest value instead of adding up.
        if (Inside(x, row)) Pixel(x, row) = std::max(Pixel(x, row), pixel);
    }

private:
    bool Inside(int x, int row) const { return x >= 0 && x < m_bitmap.width && row >= 0 && row < m_bitmap.height; }
    uint32_t& Pixel(int x, int row)
    {
        return m_bitmap.pixels[static_cast<size_t>(m_bitmap.height - 1 - row) * m_bitmap.width + x];
    }
    ShadowBitmap& m_bitmap;
};

// The outline placed in the shadow's rows (plus one empty row above and below), then
// shrunk by erosion so that the blurred edge ends where the shadow should.
std::vector<ShadowSpan> ErodedAnchors(int width, int height, const std::vector<ShadowSpan>& outline,
                                      const ShadowParameters& p)
{
    const ShadowSpan empty{width, 0};
    // Holds the outline grown by 2 size rows when size is positive, plus one empty guard row at
    // each end; size 3 and height 100 give 108.
    const int count = std::max(height, height + 2 * p.size) + 2;
    std::vector<ShadowSpan> anchors(count, empty);
    const int firstRow = std::max(p.size, 0) + 1;
    for (int y = 0; y < height; ++y) {
        const ShadowSpan& row = outline[y];
        anchors[firstRow + y] = row.start < row.end ? ShadowSpan{row.start + p.size, row.end + p.size} : empty;
    }
    std::vector<ShadowSpan> next = anchors;
    // Runs sharpness - size passes, none when size reaches sharpness. Each pass narrows every row
    // by one pixel per side and empties any row next to an empty one, because an empty span's
    // start of width and end of 0 win the max and min.
    for (int pass = 0; pass < p.sharpness - p.size; ++pass) {
        for (int i = 1; i + 1 < count; ++i) {
            next[i].start = std::max({anchors[i - 1].start, anchors[i].start, anchors[i + 1].start}) + 1;
            next[i].end = std::min({anchors[i - 1].end, anchors[i].end, anchors[i + 1].end}) - 1;
        }
        anchors.swap(next);
    }
    // Index 0 now belongs to shadow row 0; keep one empty row before it for the neighbours.
    const int shift = p.size < 0 ? -p.size : 0;
    return std::vector<ShadowSpan>(anchors.begin() + shift, anchors.end());
}

} // namespace

std::vector<ShadowSpan> OutlineSpans(int width, int height, const std::function<bool(int x, int y)>& inRegion)
{
    // Rows with no pixel inside keep {width, 0}; a negative height gives no rows.
    std::vector<ShadowSpan> spans(std::max(height, 0), ShadowSpan{width, 0});
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width && !inRegion(x, y)) ++x;
        if (x == width) continue;
        int last = width - 1;
        while (last > x && !inRegion(last, y)) --last;
        // Only the outermost inside pixels count, so a gap within a row is treated as inside.
        spans[y] = ShadowSpan{x, last + 1};
    }
    return spans;
}

std::function<bool(int x, int y)> RoundRectRegion(int width, int height, int cx, int cy)
{
    // The rows the window layer gives a window with these corners, so that the shadow is cut
    // out exactly where the window is.
    return [rows = platform::RoundedOutline(width, height, cx, cy)](int x, int y) {
        if (y < 0 || y >= static_cast<int>(rows.size())) return false;
        return x >= rows[static_cast<size_t>(y)].start && x < rows[static_cast<size_t>(y)].end;
    };
}

ShadowBitmap ComputeShadowBitmap(int width, int height, const std::vector<ShadowSpan>& outline,
                                 const ShadowParameters& p)
{
    ShadowBitmap bitmap;
    if (width <= 0 || height <= 0 || static_cast<int>(outline.size()) != height) return bitmap;
    const int shadowWidth = width + 2 * p.size, shadowHeight = height + 2 * p.size;
    if (shadowWidth <= 0 || shadowHeight <= 0) return bitmap;
    bitmap.width = shadowWidth;
    bitmap.height = shadowHeight;
    bitmap.pixels.assign(static_cast<size_t>(shadowWidth) * shadowHeight, 0);
    ShadowCanvas canvas(bitmap);

    // anchors[i + 1] is shadow row i; rows beyond the array are empty.
    const std::vector<ShadowSpan> anchors = ErodedAnchors(width, height, outline, p);
    const auto row = [&](int i) {
        const int index = i + 1;
        return index >= 0 && index < static_cast<int>(anchors.size()) ? anchors[index] : ShadowSpan{width, 0};
    };

    // With size 0, sharpness 5 and darkness 150, the kernel is 11 by 11 with centreSize 0. Alpha
    // is 150 at the centre, 75 at distance 3 and 25 at distance 5, and 0 in the corners beyond 5.
    const int kernelSize = std::max(p.size, p.sharpness);
    const int centreSize = std::max(p.size - p.sharpness, 0);
    const int side = 2 * kernelSize + 1;
    std::vector<uint32_t> kernel(static_cast<size_t>(side) * side, 0);
    for (int ky = 0; ky < side; ++ky) {
        for (int kx = 0; kx < side; ++kx) {
            const double distance =
                std::sqrt(double(ky - kernelSize) * (ky - kernelSize) + double(kx - kernelSize) * (kx - kernelSize));
            uint32_t alpha = 0;
            if (distance < centreSize) alpha = p.darkness;
            else if (distance <= kernelSize)
                alpha = static_cast<uint32_t>((1 - (distance - centreSize) / (p.sharpness + 1)) * p.darkness);
            kernel[static_cast<size_t>(ky) * side + kx] = PremultipliedPixel(p.color, alpha);
        }
    }
    const auto stamp = [&](int cx, int cy) {
        for (int ky = 0; ky < side; ++ky)
            for (int kx = 0; kx < side; ++kx)
                canvas.Raise(cx - kernelSize + kx, cy - kernelSize + ky, kernel[static_cast<size_t>(ky) * side + kx]);
    };

    // Only rows whose whole kernel fits in the bitmap are stamped. Each is stamped only where the
    // spans above or below do not cover it: the left edge up to the larger of their starts, and
    // the right edge from the smaller of their ends. The interior gets the flat fill below.
    for (int i = kernelSize; i < shadowHeight - kernelSize; ++i) {
        const ShadowSpan span = row(i);
        if (span.start >= span.end) continue;
        int j = span.start;
        for (; j < std::min(std::max(row(i - 1).start, row(i + 1).start) + 1, span.end); ++j) stamp(j, i);
        for (j = std::max(j, std::min(row(i - 1).end, row(i + 1).end) - 1); j < span.end; ++j) stamp(j, i);
    }

    const uint32_t core = PremultipliedPixel(p.color, p.darkness);
    // Window column x lands on shadow column x + size - xOffset, and row y on row y + size -
    // yOffset. With size 0 and offsets 5, window column 5 is shadow column 0.
    const int shiftX = p.size - p.xOffset;
    // Filling starts at the window's first row but no later than kernelSize. It ends at the later
    // of the stamped rows' end and the window's last row, clipped to the bitmap.
    const int firstFill = std::max(std::min(kernelSize, std::max(p.size - p.yOffset, 0)), 0);
    const int endFill = std::min(
        std::max(shadowHeight - kernelSize, std::min(height + p.size - p.yOffset, shadowHeight)), shadowHeight);
    for (int i = firstFill; i < endFill; ++i) {
        const ShadowSpan span = row(i);
        const int windowRow = i - p.size + p.yOffset;
        if (windowRow < 0 || windowRow >= height) {
            for (int x = span.start; x < span.end; ++x) canvas.Set(x, i, core);
            continue;
        }
        const ShadowSpan& window = outline[windowRow];
        // Full darkness to the left and right of the window's span and zero under it, so no shadow
        // shows through the window.
        for (int x = span.start; x < std::min(window.start + shiftX, span.end); ++x) canvas.Set(x, i, core);
        for (int x = std::max(window.start + shiftX, 0); x < std::min(window.end + shiftX, shadowWidth); ++x)
            canvas.Set(x, i, 0);
        for (int x = std::max(window.end + shiftX, span.start); x < span.end; ++x) canvas.Set(x, i, core);
    }
    return bitmap;
}
