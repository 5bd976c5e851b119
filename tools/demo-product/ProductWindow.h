#pragma once
// What the product shows: its name, its version and where it is installed, on a card with
// one button that closes it.

#include <string>

#include "ProductTexts.h"
#include "platform/canvas/Canvas.h"

namespace DemoProduct {

struct ProductInfo {
    std::wstring name;
    std::wstring version;
    std::wstring folder;
    ProductTexts texts;
};

inline constexpr int kWindowWidth = 520;
inline constexpr int kWindowHeight = 320;

// Where the close button is, in window pixels.
platform::Rect CloseButtonRect();

// Paints the whole window; `buttonHot` when the pointer is over the button.
void PaintProductWindow(platform::Canvas& canvas, const ProductInfo& info, bool buttonHot);

} // namespace DemoProduct
