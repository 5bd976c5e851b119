/*
 * Tests for the software Canvas, which draws into 32-bit ARGB pixels where 0 means an untouched
 * transparent pixel. The tests cover nested and rounded clips, premultiplied translucent fills,
 * pen widths and styles, nearest-pixel image scaling with constant alpha, and text layout. Text
 * checks only which regions hold ink, so they do not depend on exact glyph sizes. A canvas can
 * also wrap a caller's buffer.
 */
#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"

namespace {

using platform::Canvas;
using platform::Rect;
namespace TextStyle = platform::TextStyle;

// Alpha is in the top byte: both colours are opaque.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Counts non-zero pixels in the half-open rectangle r; its right and bottom edges are excluded.
int CountInk(const Canvas& c, Rect r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += c.PixelAt(x, y) != 0;
    return n;
}

TEST(Canvas, NestedClipsNarrowAndPopRestores)
{
    Canvas c(20, 20);
    c.PushClip(Rect{0, 0, 10, 10});
    c.PushClip(Rect{5, 5, 20, 20});
    c.FillRect(Rect{0, 0, 20, 20}, kRed);
    c.PopClip();
    c.FillRect(Rect{0, 0, 3, 3}, kBlue);
    c.PopClip();
    c.FillRect(Rect{18, 18, 20, 20}, kBlue);
    // The clips intersect, so the red fill covers only {5,5,10,10}, which is 25 pixels. After one
    // pop, clip {0,0,10,10} admits 9 blue pixels, and after the last pop the 2x2 corner adds 4.
    EXPECT_EQ(CountInk(c, Rect{0, 0, 20, 20}), 25 + 9 + 4);
    EXPECT_EQ(c.PixelAt(5, 5), kRed);
    // (10,10) lies just outside the intersection because right and bottom are exclusive.
    EXPECT_EQ(c.PixelAt(10, 10), 0u);
    EXPECT_EQ(c.PixelAt(19, 19), kBlue);
}

TEST(Canvas, RoundClipCutsCorners)
{
    Canvas c(20, 20);
    {
        // ClipScope sets a rounded clip with radii 10 for this block only. The corners fall
        // outside the rounding, while the edge midpoints stay inside.
        platform::ClipScope clip(c, Rect{0, 0, 20, 20}, 10, 10);
        c.FillRect(Rect{0, 0, 20, 20}, kRed);
    }
    EXPECT_EQ(c.PixelAt(0, 0), 0u);
    EXPECT_EQ(c.PixelAt(19, 19), 0u);
    EXPECT_EQ(c.PixelAt(10, 0), kRed);
    EXPECT_EQ(c.PixelAt(0, 10), kRed);
}

TEST(Canvas, TranslucentFillsAreStoredPremultiplied)
{
    Canvas c(2, 1);
    // With alpha 0x80 over a transparent pixel, the stored red is 255*128/255, about 128; the
    // tolerance of 1 allows for rounding.
    c.FillRect(Rect{0, 0, 1, 1}, 0x80FF0000);
    const uint32_t p = c.PixelAt(0, 0);
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    // Clear overwrites pixels with the colour instead of blending, so the untouched pixel becomes
    // exactly kBlue.
    c.Clear(kBlue);
    EXPECT_EQ(c.PixelAt(1, 0), kBlue);
}

TEST(Canvas, StrokesFollowThePenWidthAndStyle)
{
    Canvas solid(20, 20);
    // The 3-pixel stroke lies inside the rectangle: columns 2 to 4 on the left. Because right and
    // bottom are exclusive, (17,17) is the inner bottom-right corner.
    solid.StrokeRect(Rect{2, 2, 18, 18}, 3, kRed, platform::PenStyle::Solid);
    EXPECT_EQ(solid.PixelAt(2, 10), kRed);
    EXPECT_EQ(solid.PixelAt(4, 10), kRed);
    EXPECT_EQ(solid.PixelAt(5, 10), 0u);
    EXPECT_EQ(solid.PixelAt(1, 10), 0u); // inside the rectangle only
    EXPECT_EQ(solid.PixelAt(17, 17), kRed);

    Canvas dashed(40, 1);
    dashed.StrokeLine(platform::Point{0, 0}, platform::Point{40, 0}, 1, kRed, platform::PenStyle::Dash);
    const int ink = CountInk(dashed, Rect{0, 0, 40, 1});
    // The bounds require the dashed line to be neither empty nor solid, without fixing a dash
    // length.
    EXPECT_GT(ink, 10);
    EXPECT_LT(ink, 40);

    Canvas none(10, 10);
    none.StrokeRect(Rect{0, 0, 10, 10}, 1, kRed, platform::PenStyle::Null);
    EXPECT_EQ(CountInk(none, Rect{0, 0, 10, 10}), 0);

    Canvas round(20, 20);
    round.StrokeRoundRect(Rect{0, 0, 20, 20}, 1, 8, 8, kRed, platform::PenStyle::Solid);
    EXPECT_EQ(round.PixelAt(0, 0), 0u);
    EXPECT_NE(round.PixelAt(10, 0), 0u);
    // A stroke leaves the inside of the rounded rectangle unpainted.
    EXPECT_EQ(round.PixelAt(10, 10), 0u);
}

TEST(Canvas, ImagesScaleWithNearestPixelsAndConstantAlpha)
{
    platform::PixelImage image(2, 1);
    image.At(0, 0) = kRed;
    image.At(1, 0) = kBlue;
    Canvas c(8, 2);
    // Two source pixels scaled to 8 columns cover 4 columns each.
    c.DrawImage(image, Rect{0, 0, 2, 1}, Rect{0, 0, 8, 1}, 255);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.PixelAt(x, 0), kRed);
    for (int x = 4; x < 8; ++x) EXPECT_EQ(c.PixelAt(x, 0), kBlue);
    // The source rectangle picks the blue pixel only; constant alpha 51 gives a stored alpha of
    // about 51.
    c.DrawImage(image, Rect{1, 0, 2, 1}, Rect{0, 1, 2, 2}, 51);
    EXPECT_NEAR(static_cast<int>(c.PixelAt(0, 1) >> 24), 51, 1);
}

TEST(Canvas, TextFollowsAlignmentWithoutAssertingItsSize)
{
    const platform::TextFont font(L"\u5fae\u8f6f\u96c5\u9ed1", 14, false, false, false);
    const Rect box{0, 0, 200, 60};
    // Each call draws on a fresh 200x60 canvas, so results never mix between styles.
    const auto draw = [&](unsigned style, const wchar_t* text = L"Ag \u5b89\u88c5") {
        auto c = std::make_unique<Canvas>(200, 60);
        c->DrawText(font, text, box, 0xFF000000, style);
        return c;
    };
    const auto left = draw(TextStyle::Left | TextStyle::SingleLine);
    const auto right = draw(TextStyle::Right | TextStyle::SingleLine);
    const auto centred = draw(TextStyle::Center | TextStyle::VCenter | TextStyle::SingleLine);
    const auto bottom = draw(TextStyle::Bottom | TextStyle::SingleLine);
    EXPECT_GT(CountInk(*left, Rect{0, 0, 100, 60}), 0);
    EXPECT_EQ(CountInk(*left, Rect{100, 0, 200, 60}), 0);
    EXPECT_EQ(CountInk(*right, Rect{0, 0, 100, 60}), 0);
    EXPECT_GT(CountInk(*right, Rect{100, 0, 200, 60}), 0);
    EXPECT_EQ(CountInk(*centred, Rect{0, 0, 50, 60}), 0);
    EXPECT_EQ(CountInk(*centred, Rect{150, 0, 200, 60}), 0);
    EXPECT_EQ(CountInk(*centred, Rect{0, 0, 200, 10}), 0);
    EXPECT_EQ(CountInk(*bottom, Rect{0, 0, 200, 30}), 0);
    EXPECT_GT(CountInk(*bottom, Rect{0, 30, 200, 60}), 0);

    // Without word break a long line is cut at the box; with it, it wraps onto more lines.
    const wchar_t* longText = L"many words in a row that do not fit into the box at all";
    const auto cut = draw(TextStyle::Left, longText);
    const auto wrapped = draw(TextStyle::Left | TextStyle::WordBreak, longText);
    EXPECT_EQ(CountInk(*cut, Rect{0, 30, 200, 60}), 0);
    EXPECT_GT(CountInk(*wrapped, Rect{0, 20, 200, 60}), 0);
    // Width 0 with SingleLine measures one unbroken line, which must be shorter than the same text
    // wrapped to 200 pixels.
    EXPECT_GT(platform::MeasureText(font, longText, 200, TextStyle::WordBreak).cy,
              platform::MeasureText(font, longText, 0, TextStyle::SingleLine).cy);

    // An ellipsis keeps the line inside the box width.
    const auto ellipsis = draw(TextStyle::Left | TextStyle::SingleLine | TextStyle::EndEllipsis, longText);
    EXPECT_GT(CountInk(*ellipsis, Rect{150, 0, 200, 60}), 0);

    // Wrapped text with an ellipsis stops at the last line the box holds (a message of
    // thousands of characters stays inside its box).
    std::wstring endless;
    for (int i = 0; i < 500; ++i) endless += L"\u5f88\u957f\u7684\u6d88\u606f ";
    // The canvas is taller than the 60-pixel box, so any wrapped line drawn past the box would be
    // counted below row 60.
    auto tall = std::make_unique<Canvas>(200, 200);
    tall->DrawText(font, endless, Rect{0, 0, 200, 60}, 0xFF000000,
                   TextStyle::Left | TextStyle::WordBreak | TextStyle::EndEllipsis);
    EXPECT_GT(CountInk(*tall, Rect{0, 30, 200, 60}), 0);
    EXPECT_EQ(CountInk(*tall, Rect{0, 60, 200, 200}), 0);
}

TEST(Canvas, WrappedPixelsAreSharedWithTheCaller)
{
    std::vector<uint32_t> pixels(4 * 3, 0);
    {
        // The stride is in bytes: 16 bytes holds 4 pixels, so pixel (1,1) is index 1*4+1=5 of the
        // caller's vector.
        Canvas c(pixels.data(), 4, 3, 16);
        c.FillRect(Rect{1, 1, 2, 2}, kRed);
    }
    EXPECT_EQ(pixels[5], kRed);
    EXPECT_EQ(pixels[0], 0u);
}

} // namespace

namespace {

TEST(Canvas, HorizontalGradientRunsLeftToRight)
{
    Canvas c(17, 1);
    c.FillGradient(Rect{0, 0, 17, 1}, 0xFF000000, 0xFFFF0000, false, 255);
    // The left end keeps nearly the start colour's red of 0, and the right end reaches nearly
    // 0xFF.
    EXPECT_LT((c.PixelAt(0, 0) >> 16) & 0xFF, 16u);
    EXPECT_GT((c.PixelAt(16, 0) >> 16) & 0xFF, 240u);
    Canvas faint(1, 1);
    // The last argument is a constant alpha; 64 over a transparent pixel stores an alpha of about
    // 64.
    faint.FillGradient(Rect{0, 0, 1, 1}, 0xFFFFFFFF, 0xFFFFFFFF, false, 64);
    EXPECT_NEAR(static_cast<int>(faint.PixelAt(0, 0) >> 24), 64, 1);
}

TEST(Canvas, BoldUnderlineAndItalicChangeTheText)
{
    // Sums alpha instead of counting pixels, so partly covered edge pixels count by their
    // coverage. The first two flags and a larger size must add ink; the third flag only has to
    // change it.
    const auto ink = [](const platform::TextFont& font) {
        Canvas c(120, 40);
        c.DrawText(font, L"HHHH", Rect{0, 0, 120, 40}, 0xFF000000, TextStyle::SingleLine | TextStyle::VCenter);
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) n += static_cast<int>(c.PixelAt(x, y) >> 24);
        return n;
    };
    const int plain = ink(platform::TextFont(L"Sans", 20, false, false, false));
    EXPECT_GT(ink(platform::TextFont(L"Sans", 20, true, false, false)), plain);
    EXPECT_GT(ink(platform::TextFont(L"Sans", 20, false, true, false)), plain);
    EXPECT_NE(ink(platform::TextFont(L"Sans", 20, false, false, true)), plain);
    EXPECT_GT(ink(platform::TextFont(L"Sans", 30, false, false, false)), plain);
}

} // namespace
