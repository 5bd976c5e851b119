/*
 * Turns image bytes into premultiplied 0xAARRGGBB pixels with stb_image, or builds a one-pixel
 * image from a colour. DecodeImage picks the source by type: the colour type parses the name as a
 * colour, any other non-empty type loads a module resource, and no type loads a skin file. Bytes
 * then go through DecodeImageBytes, which checks the size from the header before decoding and
 * turns mask-coloured pixels transparent.
 */
#include "uilib/ImageDecoder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <climits>

#include "uilib/ModuleResources.h"
#include "uilib/SkinResources.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {
namespace {

// Lets unique_ptr release stb's buffer with stb's own free.
struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

uint32_t Premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Opaque pixels keep their channels. Other pixels scale each channel by alpha/255, rounding
    // down: red 200 at alpha 128 becomes 100.
    if (a != 255) {
        r = static_cast<uint8_t>(r * a / 255);
        g = static_cast<uint8_t>(g * a / 255);
        b = static_cast<uint8_t>(b * a / 255);
    }
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

} // namespace

std::unique_ptr<ImageData> DecodeImageBytes(std::span<const uint8_t> bytes, ARGB mask)
{
    // stb takes an int length, so empty input and input longer than INT_MAX are refused before the
    // cast.
    if (bytes.empty() || bytes.size() > INT_MAX) return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header alone decides whether decoding is affordable.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return nullptr;
    // A 4096×4096 image is exactly the limit of 16,777,216 pixels. One pixel more is refused
    // before any pixel buffer is allocated.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxImagePixels) return nullptr;
    // Asking for 4 channels returns RGBA whatever the file holds, while channels still receives
    // the file's own count.
    std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!rgba) return nullptr;

    auto image = std::make_unique<ImageData>();
    image->bitmap = platform::PixelImage(width, height);
    const stbi_uc* p = rgba.get();
    for (auto& pixel : image->bitmap.pixels) {
        pixel = Premultiply(p[0], p[1], p[2], p[3]);
        if (p[3] != 255) image->hasAlpha = true;
        // The match is tested on the premultiplied value, so a mask with alpha below 255 matches
        // only the premultiplied form.
        if (pixel == mask) {
            pixel = 0;
            image->hasAlpha = true;
        }
        p += 4;
    }
    image->mask = mask;
    return image;
}

std::unique_ptr<ImageData> DecodeImage(std::wstring_view name, std::wstring_view type, ARGB mask)
{
    if (type == kColorImageType) {
        const ARGB colour = ParseColor(name);
        auto image = std::make_unique<ImageData>();
        image->bitmap = platform::PixelImage(1, 1);
        image->bitmap.pixels[0] =
            Premultiply(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(colour >> 24));
        image->hasAlpha = (colour >> 24) != 255;
        image->resType = type;
        image->mask = mask;
        return image;
    }
    std::unique_ptr<ImageData> image;
    if (!type.empty()) image = DecodeImageBytes(FindModuleResource(type, name), mask);
    else image = DecodeImageBytes(LoadSkinFile(name), mask);
    // A failed decode returns null, and no type is recorded.
    if (image) image->resType = type;
    return image;
}

} // namespace SkinUI
