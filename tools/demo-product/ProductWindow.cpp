/*
 * Paints the product's card on a canvas at absolute coordinates within kWindowWidth by
 * kWindowHeight. It draws a gradient from kTop to kBottom, a two-by-two mark, the name and version
 * beside the mark, a divider, the ready text, the install folder and a rounded close button. The
 * button's rectangle comes from CloseButtonRect, which the window's event loop also uses for its
 * hit test, so the painted button and the clickable area stay the same.
 */
#include "ProductWindow.h"

namespace DemoProduct {
namespace {

using platform::Rect;
using platform::TextFont;
namespace TextStyle = platform::TextStyle;

// Colours are packed as 0xAARRGGBB, opaque except where a lower alpha is written out.
constexpr uint32_t kTop = 0xFF16324F;
constexpr uint32_t kBottom = 0xFF0B1A2A;
constexpr uint32_t kAccent = 0xFF2EC4B6;
constexpr uint32_t kAccentHot = 0xFF5EDDD0;
constexpr uint32_t kText = 0xFFFFFFFF;
constexpr uint32_t kMuted = 0xFF9FB3C8;

} // namespace

Rect CloseButtonRect()
{
    // Anchored to the bottom-right corner with a 40-pixel margin, 120 wide and 38 high. With a 520
    // by 320 window it spans x 360 to 480 and y 242 to 280.
    return Rect{kWindowWidth - 40 - 120, kWindowHeight - 40 - 38, kWindowWidth - 40, kWindowHeight - 40};
}

void PaintProductWindow(platform::Canvas& canvas, const ProductInfo& info, bool buttonHot)
{
    const Rect whole{0, 0, canvas.Width(), canvas.Height()};
    canvas.FillGradient(whole, kTop, kBottom, true, 255);

    // The mark: a tile of four squares, the product's letter beside it.
    const int markLeft = 40, markTop = 44, cell = 22, gap = 4;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            // Each cell steps by cell + gap = 26 pixels, so the squares start at x 40 and 66 and
            // at y 44 and 70.
            const Rect square{markLeft + column * (cell + gap), markTop + row * (cell + gap),
                              markLeft + column * (cell + gap) + cell, markTop + row * (cell + gap) + cell};
            // Cells on one diagonal take kAccent and the other two take the second colour, which
            // gives a checker.
            canvas.FillRect(square, (row + column) % 2 == 0 ? kAccent : 0xFF1F8A80);
        }

    const TextFont title(L"Noto Sans", 40, true, false, false);
    const TextFont body(L"Noto Sans", 16, false, false, false);
    const TextFont small(L"Noto Sans", 13, false, false, false);
    // Shared by every label: one line, centred vertically, with no prefix processing of the text.
    const unsigned line = TextStyle::SingleLine | TextStyle::VCenter | TextStyle::NoPrefix;
    canvas.DrawText(title, info.name, Rect{104, 36, kWindowWidth - 40, 100}, kText, line | TextStyle::Left);
    canvas.DrawText(body, info.texts.version, Rect{104, 98, kWindowWidth - 40, 124}, kAccent, line | TextStyle::Left);

    canvas.FillRect(Rect{40, 146, kWindowWidth - 40, 147}, 0x40FFFFFF);
    canvas.DrawText(body, info.texts.ready, Rect{40, 162, kWindowWidth - 40, 188}, kText, line | TextStyle::Left);
    // The folder can be longer than the card, so only this label is cut with an ellipsis at its
    // end.
    canvas.DrawText(small, info.folder, Rect{40, 190, kWindowWidth - 40, 212}, kMuted,
                    line | TextStyle::Left | TextStyle::EndEllipsis);

    const Rect button = CloseButtonRect();
    {
        // The scope limits the fill to a rounded shape of the button. Closing the block ends that
        // limit before the label is drawn.
        platform::ClipScope round(canvas, button, 10, 10);
        canvas.FillRect(button, buttonHot ? kAccentHot : kAccent);
    }
    canvas.DrawText(body, info.texts.close, button, kBottom, line | TextStyle::Center);
}

} // namespace DemoProduct
