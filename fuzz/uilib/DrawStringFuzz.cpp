// Image draw strings: parsed, then drawn with their geometry (dest, source, corners,
// tiling, hole, fade) from a small image.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/canvas/Canvas.h"
#include "uilib/ImageDecoder.h"
#include "uilib/ImageDrawInfo.h"
#include "uilib/Render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i < size; ++i) text += static_cast<wchar_t>(data[i]);
    SkinUI::TDrawInfo info{text};
    SkinUI::ParseDrawString(info);

    SkinUI::ImageData image;
    image.bitmap = platform::PixelImage(7, 5);
    for (size_t i = 0; i < image.bitmap.pixels.size(); ++i) image.bitmap.pixels[i] = 0x80000000u | (i * 0x10203u);
    image.hasAlpha = true;
    info.pImage = &image;
    info.bTried = true;
    if (info.rcSource.IsZero()) info.rcSource = SkinUI::RECT{0, 0, 7, 5};
    platform::Canvas canvas(40, 40);
    SkinUI::DrawImageSpec(&canvas, nullptr, SkinUI::RECT{2, 3, 38, 37}, SkinUI::RECT{0, 0, 25, 40}, info);
    return 0;
}
