// The shadow bitmap against values worked out by hand from the algorithm.
#include <gtest/gtest.h>

#include "ui/ShadowBitmap.h"

namespace {

// The skins' shadow: size 6, sharpness 10, darkness 20, offset (1, 1), colour #26003B76
// (red 0x76, green 0x3B, blue 0 as the colour is read).
ShadowParameters SkinShadow()
{
    return ShadowParameters{6, 10, 20, 1, 1, 0x26003B76};
}

// Alpha a of that colour, premultiplied.
uint32_t SkinPixel(uint32_t a)
{
    return a << 24 | (0x76 * a / 255) << 16 | (0x3B * a / 255) << 8;
}

TEST(ShadowBitmap, SkinShadowOfASquareWindow)
{
    // 40 x 30 without rounded corners: erosion leaves shadow rows 10 to 31 spanning columns
    // 10 to 41; the kernel (radius 10, alpha (1 - d / 11) x 20) is stamped along row 10,
    // row 31 and columns 10 and 41 of the rows between.
    const auto outline = OutlineSpans(40, 30, RoundRectRegion(40, 30, 0, 0));
    const ShadowBitmap bitmap = ComputeShadowBitmap(40, 30, outline, SkinShadow());
    ASSERT_EQ(bitmap.width, 52);
    ASSERT_EQ(bitmap.height, 42);

    struct Case {
        int x, y;
        uint32_t alpha;
    } cases[] = {
        {0, 0, 0},    // 14.1 from the nearest stamp: beyond the kernel
        {10, 0, 1},   // 10 above the top edge
        {20, 4, 9},   // 6 above it
        {4, 4, 4},    // sqrt(72) from the corner stamp
        {4, 20, 9},   // 6 left of the left edge
        {45, 20, 12}, // 4 right of the right edge: the offset pushes the shadow right
        {20, 35, 12}, // 4 below the bottom edge
        {20, 41, 1},  {51, 41, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(bitmap.At(c.x, c.y), SkinPixel(c.alpha)) << c.x << "," << c.y;

    // The window covers shadow columns 5 to 44 and rows 5 to 34: nothing is drawn there.
    for (int y = 5; y < 35; ++y)
        for (int x = 5; x < 45; ++x) ASSERT_EQ(bitmap.At(x, y), 0u) << x << "," << y;
    for (uint32_t pixel : bitmap.pixels) ASSERT_LE(pixel >> 24, 20u);

    // Rows are stored bottom-up.
    EXPECT_EQ(bitmap.pixels[static_cast<size_t>(42 - 1 - 35) * 52 + 20], SkinPixel(12));
    EXPECT_EQ(SkinPixel(12), 0x0C050200u);
}

TEST(ShadowBitmap, RoundedCornersLetTheShadowShowInTheCut)
{
    const auto outline = OutlineSpans(40, 30, RoundRectRegion(40, 30, 4, 4));
    EXPECT_EQ(outline[0].start, 1);
    EXPECT_EQ(outline[0].end, 39);
    EXPECT_EQ(outline[1].start, 0);
    const ShadowBitmap bitmap = ComputeShadowBitmap(40, 30, outline, SkinShadow());
    EXPECT_GT(bitmap.At(5, 5) >> 24, 0u) << "the cut corner of the window's first row";
    EXPECT_EQ(bitmap.At(6, 5), 0u);
    EXPECT_EQ(bitmap.At(5, 6), 0u);
}

TEST(ShadowBitmap, EdgeCasesStayInsideTheBitmap)
{
    // Size 0 with the default settings: a bitmap of the window's size whose top-left part
    // lies under the window (offset 5, 5) and whose lower right carries the shadow.
    ShadowParameters defaults;
    defaults.color = 0x000000;
    const ShadowBitmap flat =
        ComputeShadowBitmap(20, 20, OutlineSpans(20, 20, RoundRectRegion(20, 20, 0, 0)), defaults);
    ASSERT_EQ(flat.width, 20);
    ASSERT_EQ(flat.height, 20);
    EXPECT_EQ(flat.At(0, 0), 0u);
    EXPECT_EQ(flat.At(14, 14), 0u);
    EXPECT_GT(flat.At(17, 17) >> 24, 0u);

    // A window without a region has no outline, hence an empty shadow.
    const ShadowBitmap none =
        ComputeShadowBitmap(30, 30, OutlineSpans(30, 30, [](int, int) { return false; }), SkinShadow());
    ASSERT_EQ(none.width, 42);
    for (uint32_t pixel : none.pixels) ASSERT_EQ(pixel, 0u);

    // Tiny windows, negative sizes and extreme offsets (checked for bounds under ASan).
    for (int size : {-20, -6, 0, 6, 20})
        for (int side : {1, 2, 5, 40})
            for (int offset : {-20, 0, 20}) {
                const ShadowParameters p{size, 20, 255, offset, -offset, 0xFFFFFF};
                const ShadowBitmap b =
                    ComputeShadowBitmap(side, side, OutlineSpans(side, side, RoundRectRegion(side, side, 4, 4)), p);
                EXPECT_EQ(b.width, std::max(side + 2 * size, 0) == 0 ? 0 : side + 2 * size);
                EXPECT_EQ(b.pixels.size(), static_cast<size_t>(b.width) * b.height);
            }
    EXPECT_TRUE(ComputeShadowBitmap(0, 10, {}, SkinShadow()).pixels.empty());
    EXPECT_TRUE(ComputeShadowBitmap(10, 10, {}, SkinShadow()).pixels.empty()) << "outline of the wrong length";
}

} // namespace
