/*
 * Checks how draw strings become TDrawInfo fields, how PNG bytes are decoded into premultiplied
 * bitmaps with an optional colour mask, and how DrawImageSpec places, cuts, nine-grids, tiles and
 * fades images on a canvas. The parameterised table runs ParseDrawString once per row and compares
 * every parsed field against the row. The Drawing fixture makes a scratch folder the skin folder,
 * writes PNG files into it and draws them through a test window's manager. Input colours for
 * EncodePng and SolidPng are written RRGGBBAA, while pixels read back from bitmaps and canvases
 * are 0xAARRGGBB.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "uilib/ImageDecoder.h"
#include "uilib/ImageDrawInfo.h"
#include "uilib/Render.h"
#include "utils/StringUtils.h"

namespace {

using namespace SkinUI;

// One row of the parse table: the draw string, then the name, resource type, three rectangles,
// fade and the hole and horizontal tiling flags that ParseDrawString must leave in TDrawInfo.
struct DrawStringCase {
    const wchar_t* text;
    const wchar_t* name;
    const wchar_t* type;
    RECT dest;
    RECT source;
    RECT corner;
    int fade;
    bool hole;
    bool xtiled;
};

// Names each case in gtest output by the first 40 bytes of its UTF-8 text, so a failing row is
// identified without dumping the whole struct.
void PrintTo(const DrawStringCase& c, std::ostream* out)
{
    *out << Utils::WideToMultiByte(c.text, Utils::CP_UTF8).substr(0, 40);
}

class DrawStrings : public ::testing::TestWithParam<DrawStringCase> {};

TEST_P(DrawStrings, Parse)
{
    const DrawStringCase& c = GetParam();
    // Only the raw string is set here, so every other compared field is either the parser's output
    // or the default it leaves untouched.
    TDrawInfo info{c.text};
    ParseDrawString(info);
    EXPECT_EQ(info.sImageName, c.name);
    EXPECT_EQ(info.sResType, c.type);
    EXPECT_EQ(info.rcDest, c.dest);
    EXPECT_EQ(info.rcSource, c.source);
    EXPECT_EQ(info.rcCorner, c.corner);
    EXPECT_EQ(info.uFade, c.fade);
    EXPECT_EQ(info.bHole, c.hole);
    EXPECT_EQ(info.bTiledX, c.xtiled);
}

// A string with no usable items is kept whole as the name. Values need single quotes and items
// need a blank between them; parsing stops at an unbalanced quote or a missing blank and keeps
// items read before it. Keys are case-sensitive, so File= is not an item. scale9 sets the corner,
// and hole and xtiled accept only lower-case true. An empty file value keeps the whole string as
// name but later items still apply. A later file clears an earlier restype, color gives type
// *COLOR*, and fade defaults to 255.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawStrings,
    ::testing::Values(
        DrawStringCase{L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg1.png", L"", {}, {}, {}, 255, false, false},
        DrawStringCase{L"file='res\\mainWnd\\bg1.png'", L"res\\mainWnd\\bg1.png", L"", {}, {}, {}, 255, false, false},
        DrawStringCase{L"file='a.png'  corner='2,2,2,2'", L"a.png", L"", {}, {}, {2, 2, 2, 2}, 255, false, false},
        DrawStringCase{L" file = 'a.png' dest='0,2,15,16' source='1,2,3,4' fade='128' hole='true' xtiled='true'",
                       L"a.png",
                       L"",
                       {0, 2, 15, 16},
                       {1, 2, 3, 4},
                       {},
                       128,
                       true,
                       true},
        DrawStringCase{
            L"file='a.png' scale9='1,1,1,1' hole='True'", L"a.png", L"", {}, {}, {1, 1, 1, 1}, 255, false, false},
        DrawStringCase{L"file='a.png' fade='100", L"a.png", L"", {}, {}, {}, 255, false, false}, // unbalanced quote
        DrawStringCase{L"file='a.png", L"file='a.png", L"", {}, {}, {}, 255, false, false},
        DrawStringCase{L"file='a.png',fade='1'", L"a.png", L"", {}, {}, {}, 255, false, false}, // no blank: ends
        DrawStringCase{
            L"file='' fade='9'", L"file='' fade='9'", L"", {}, {}, {}, 9, false, false}, // empty value ignored
        DrawStringCase{L"File='a.png'", L"File='a.png'", L"", {}, {}, {}, 255, false, false},
        DrawStringCase{L"a=b.png", L"a=b.png", L"", {}, {}, {}, 255, false, false},
        DrawStringCase{L"res='ICON' restype='PNG'", L"ICON", L"PNG", {}, {}, {}, 255, false, false},
        DrawStringCase{L"restype='PNG' file='x.png'", L"x.png", L"", {}, {}, {}, 255, false, false},
        DrawStringCase{L"color='#FF00FF00'", L"#FF00FF00", L"*COLOR*", {}, {}, {}, 255, false, false}));

TEST(ImageDecoding, PremultipliesAndAppliesTheMask)
{
    // Opaque red, translucent red, opaque magenta, transparent.
    const auto png = SkinUITest::EncodePng(4, 1, {0xFF0000FF, 0xFF000080, 0xFF00FFFF, 0x00000000});
    // Mask 0 applies no mask; pixels are premultiplied, so translucent red with alpha 0x80 gives
    // red 255 * 128 / 255 = 128 alongside alpha 128.
    const auto plain = DecodeImageBytes(png, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->bitmap.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(plain->bitmap.At(1, 0), 0x80800000u); // blue 0, green 0, red 128, alpha 128
    // hasAlpha is true here because some source pixels are not fully opaque; the opaque image
    // below gives false.
    EXPECT_TRUE(plain->hasAlpha);

    // A mask equal to a pixel's full 0xAARRGGBB colour, here opaque magenta, turns that pixel into
    // fully transparent zero.
    const auto masked = DecodeImageBytes(png, 0xFFFF00FF);
    EXPECT_EQ(masked->bitmap.At(2, 0), 0u);
    // This mask has a zero alpha byte, and the opaque red pixel is not cleared by it.
    const auto noAlphaMask = DecodeImageBytes(png, 0xFF0000); // "#FF0000" has no alpha byte
    EXPECT_EQ(noAlphaMask->bitmap.At(0, 0), 0xFFFF0000u);

    // An all-opaque image reports no alpha, and RRGGBBAA input 0x102030FF reads back unchanged in
    // colour as 0xFF102030.
    const auto opaque = DecodeImageBytes(SkinUITest::SolidPng(2, 2, 0x102030FF), 0);
    EXPECT_FALSE(opaque->hasAlpha);
    EXPECT_EQ(opaque->bitmap.At(1, 1), 0xFF102030u);
}

TEST(ImageDecoding, BadImagesGiveNoImage)
{
    auto png = SkinUITest::SolidPng(4, 4, 0xFFFFFFFF);
    EXPECT_EQ(DecodeImageBytes({}, 0), nullptr);
    // The first 40 bytes hold a complete PNG header, so this truncated copy fails later in
    // decoding rather than at the signature.
    EXPECT_EQ(DecodeImageBytes(std::vector<uint8_t>(png.begin(), png.begin() + 40), 0), nullptr);
    // A header claiming 30000 x 30000 pixels is refused before anything is allocated.
    auto huge = png;
    // In the PNG format the IHDR width and height are big-endian 32-bit fields at offsets 16 and
    // 20, so the same four bytes written at both set both dimensions.
    const uint8_t size[] = {0, 0, 0x75, 0x30};
    std::copy(size, size + 4, huge.begin() + 16);
    std::copy(size, size + 4, huge.begin() + 20);
    EXPECT_EQ(DecodeImageBytes(huge, 0), nullptr);
    auto zero = png;
    // Zeroing offsets 16 to 23 gives a 0 x 0 header, which must also yield no image.
    std::fill(zero.begin() + 16, zero.begin() + 24, 0);
    EXPECT_EQ(DecodeImageBytes(zero, 0), nullptr);
    auto corrupt = png;
    // Bytes before 40 stay intact so the header still parses and only the image data is broken.
    for (size_t i = 40; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
    EXPECT_EQ(DecodeImageBytes(corrupt, 0), nullptr);
}

TEST(ImageDecoding, ColourImages)
{
    // kColorImageType makes the name a colour; #80FF0000 becomes a bitmap 1 pixel wide whose red
    // 255 is premultiplied by alpha 128 to 128, read back as 0x80800000.
    const auto image = DecodeImage(L"#80FF0000", kColorImageType, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitmap.width, 1);
    EXPECT_EQ(image->bitmap.At(0, 0), 0x80800000u);
}

// Each test gets a fresh scratch folder, set as the skin folder in SetUp so relative names in draw
// strings resolve into it, and a 60 x 40 test window whose manager and canvas the draws use.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override { SkinUITest::UseSkinFolder(folder.Path()); }

    TDrawInfo Resolve(const std::wstring& drawString)
    {
        // With a null canvas and empty rectangles the call is used only to resolve and load the
        // image into info, so tests can compare the pImage it leaves.
        TDrawInfo info{drawString};
        EXPECT_TRUE(DrawImageSpec(nullptr, &window.manager, RECT{}, RECT{}, info)) << drawString;
        return info;
    }

    SkinUITest::ScratchFolder folder;
    SkinUITest::Window window{60, 40};
};

TEST_F(Drawing, DestIsRelativeToTheControlAndCutAtItsEdges)
{
    folder.Write("box.png", SkinUITest::SolidPng(15, 14, 0x0000FFFF));
    folder.Write("big.png", SkinUITest::SolidPng(100, 100, 0x00FF00FF));
    platform::Canvas& dc = window.canvas;
    // dest is relative to the control's top-left, so 0,2,15,16 covers canvas pixels 10,12 up to
    // but not including 25,26, as the checks at x 25 and y 26 show.
    const RECT checkBox{10, 10, 50, 28}; // 18 pixels high
    TDrawInfo box{L"file='box.png' dest='0,2,15,16'"};
    ASSERT_TRUE(DrawImageSpec(&dc, &window.manager, checkBox, checkBox, box));
    EXPECT_EQ(dc.PixelAt(10, 12), 0xFF0000FFu);
    EXPECT_EQ(dc.PixelAt(24, 25), 0xFF0000FFu);
    EXPECT_EQ(dc.PixelAt(10, 11), 0u);
    EXPECT_EQ(dc.PixelAt(25, 12), 0u);
    EXPECT_EQ(dc.PixelAt(24, 26), 0u);

    // With no dest the 100 x 100 image is stretched to the whole 20 x 10 control, so x 20, just
    // past its right edge, stays untouched.
    TDrawInfo big{L"big.png"};
    const RECT small{0, 30, 20, 40};
    ASSERT_TRUE(DrawImageSpec(&dc, &window.manager, small, small, big)); // stretched into the control
    EXPECT_EQ(dc.PixelAt(19, 39), 0xFF00FF00u);
    EXPECT_EQ(dc.PixelAt(20, 39), 0u);

    // A missing file makes the draw fail and still sets bTried on the info.
    TDrawInfo missing{L"none.png"};
    EXPECT_FALSE(DrawImageSpec(&dc, &window.manager, small, small, missing));
    EXPECT_TRUE(missing.bTried);
}

TEST_F(Drawing, PlainNameAndFileItemDrawTheSame)
{
    // A red-then-blue 2 x 1 image stretched to 10 x 10; the backslash name must find the file
    // written with forward slashes, and both spellings must draw identical rows.
    folder.Write("res/mainWnd/bg1.png", SkinUITest::EncodePng(2, 1, {0xFF0000FF, 0x0000FFFF}));
    platform::Canvas a(10, 10), b(10, 10);
    const RECT rc{0, 0, 10, 10};
    TDrawInfo plain{L"res\\mainWnd\\bg1.png"};
    TDrawInfo item{L"file='res\\mainWnd\\bg1.png'"};
    ASSERT_TRUE(DrawImageSpec(&a, &window.manager, rc, rc, plain));
    ASSERT_TRUE(DrawImageSpec(&b, &window.manager, rc, rc, item));
    for (int x = 0; x < 10; ++x) EXPECT_EQ(a.PixelAt(x, 5), b.PixelAt(x, 5));
    EXPECT_EQ(a.PixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(a.PixelAt(9, 9), 0xFF0000FFu);
}

TEST_F(Drawing, NineGridKeepsCornersAndCanLeaveTheHole)
{
    // 6 x 6: a 2-pixel red frame around a green centre.
    std::vector<uint32_t> pixels(36, 0xFF0000FF);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) pixels[static_cast<size_t>(y * 6 + x)] = 0x00FF00FF;
    folder.Write("frame.png", SkinUITest::EncodePng(6, 6, pixels));
    platform::Canvas& dc = window.canvas;
    const RECT rc{0, 0, 60, 40};
    // Corners of 2 keep the 2-pixel frame unscaled on every edge of the 60 x 40 area while the
    // centre stretches, so pixels 0 and 1 from any edge are red and pixel 2 is green, e.g. 58 red
    // and 57 green.
    TDrawInfo info{L"file='frame.png' corner='2,2,2,2'"};
    ASSERT_TRUE(DrawImageSpec(&dc, &window.manager, rc, rc, info));
    for (const POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{58, 38}, POINT{59, 20}, POINT{30, 1}})
        EXPECT_EQ(dc.PixelAt(p.x, p.y), 0xFFFF0000u) << p.x << "," << p.y;
    for (const POINT p : {POINT{2, 2}, POINT{57, 37}, POINT{30, 20}})
        EXPECT_EQ(dc.PixelAt(p.x, p.y), 0xFF00FF00u) << p.x << "," << p.y;

    platform::Canvas holed(60, 40);
    // hole='true' leaves the centre cell undrawn, so the middle keeps the canvas's initial 0 while
    // the frame is still drawn.
    TDrawInfo hole{L"file='frame.png' corner='2,2,2,2' hole='true'"};
    ASSERT_TRUE(DrawImageSpec(&holed, &window.manager, rc, rc, hole));
    EXPECT_EQ(holed.PixelAt(30, 20), 0u);
    EXPECT_EQ(holed.PixelAt(1, 20), 0xFFFF0000u);
}

TEST_F(Drawing, OnlyCellsMeetingThePaintRectangleAreDrawn)
{
    folder.Write("solid.png", SkinUITest::SolidPng(6, 6, 0xFF0000FF));
    platform::Canvas& dc = window.canvas;
    const RECT rc{0, 0, 60, 40};
    TDrawInfo info{L"file='solid.png' corner='2,2,2,2'"};
    // The paint rectangle covers only the top-left 2 x 2 corner cell, so the centre and the far
    // corner cell are skipped although the control spans the whole canvas.
    ASSERT_TRUE(DrawImageSpec(&dc, &window.manager, rc, RECT{0, 0, 2, 2}, info));
    EXPECT_EQ(dc.PixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dc.PixelAt(30, 20), 0u);
    EXPECT_EQ(dc.PixelAt(59, 39), 0u);
}

TEST_F(Drawing, TiledCentreRepeatsTheSourceAndCutsTheLastTile)
{
    // 4 x 1: blue, red, green, blue; corners of one pixel leave red, green as the centre.
    folder.Write("tile.png", SkinUITest::EncodePng(4, 1, {0x0000FFFF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF}));
    platform::Canvas& dc = window.canvas;
    // With 1-pixel side corners the 7-pixel row keeps blue at x 0 and 6 and fills the 5-pixel
    // centre by repeating the 2-pixel red, green source: red, green, red, green, red, the last
    // tile cut to one pixel.
    const RECT rc{0, 0, 7, 1};
    TDrawInfo info{L"file='tile.png' corner='1,0,1,0' xtiled='true'"};
    ASSERT_TRUE(DrawImageSpec(&dc, &window.manager, rc, rc, info));
    const uint32_t expected[] = {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dc.PixelAt(x, 0), expected[x]) << x;
}

TEST_F(Drawing, FadeAndTranslucentFills)
{
    folder.Write("white.png", SkinUITest::SolidPng(1, 1, 0xFFFFFFFF));
    platform::Canvas& dc = window.canvas;
    const RECT rc{0, 0, 10, 10};
    // fade 128 scales the drawn alpha to about half; the tolerance of 1 allows for rounding.
    TDrawInfo info{L"file='white.png' fade='128'"};
    ASSERT_TRUE(DrawImageSpec(&dc, &window.manager, rc, rc, info));
    const uint32_t p = dc.PixelAt(5, 5);
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);

    platform::Canvas fill(4, 4);
    // FillColor takes 0xAARRGGBB; half-alpha white over opaque black gives a blue channel of about
    // 255 * 128 / 255 = 128.
    FillColor(fill, RECT{0, 0, 4, 4}, 0xFF000000);
    FillColor(fill, RECT{0, 0, 2, 4}, 0x80FFFFFF);
    FillColor(fill, RECT{2, 0, 4, 4}, 0x00FFFFFF); // alpha 0 draws nothing
    EXPECT_NEAR(static_cast<int>(fill.PixelAt(0, 0) & 0xFF), 128, 1);
    EXPECT_EQ(fill.PixelAt(3, 0), 0xFF000000u);

    platform::Canvas gradient(1, 17);
    // A top-to-bottom gradient from black to blue over 17 rows: the first row is nearly black, the
    // last nearly blue, and the middle row stays opaque.
    FillGradient(gradient, RECT{0, 0, 1, 17}, 0xFF000000, 0xFF0000FF, true, 16);
    EXPECT_LT(gradient.PixelAt(0, 0) & 0xFF, 16u);
    EXPECT_GT(gradient.PixelAt(0, 16) & 0xFF, 240u);
    EXPECT_EQ(gradient.PixelAt(0, 8) >> 24, 0xFFu);
}

TEST_F(Drawing, ImagesAreLoadedOncePerName)
{
    folder.Write("a.png", SkinUITest::SolidPng(1, 1, 0xFFFFFFFF));
    // The first request loads a.png with a white mask that clears its only pixel; the later
    // request without a mask gets the same cached image, still cleared, so the cache is keyed by
    // name and the first load's mask stays.
    const TDrawInfo first = Resolve(L"file='a.png' mask='#FFFFFFFF'");
    const TDrawInfo second = Resolve(L"a.png");
    EXPECT_EQ(first.pImage, second.pImage); // the later request's mask does not reload
    EXPECT_EQ(second.pImage->bitmap.At(0, 0), 0u);
}

} // namespace
