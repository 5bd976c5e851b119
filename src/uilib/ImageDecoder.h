#pragma once
// Images of a skin: decoded from PNG (or a colour) into premultiplied pixels.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas/PixelImage.h"
#include "uilib/UIDefs.h"

namespace SkinUI {

// The image type whose "name" is a hexadecimal colour.
inline constexpr std::wstring_view kColorImageType = L"*COLOR*";

struct ImageData {
    platform::PixelImage bitmap;    // premultiplied 0xAARRGGBB
    std::vector<uint32_t> original; // untouched pixels, kept only for colour adjustment
    bool hasAlpha = false;
    bool useAdjust = false;
    std::wstring resType;
    ARGB mask = 0;
};

// Images larger than this are refused rather than allocated.
inline constexpr uint64_t kMaxImagePixels = 16ull << 20;

// Decodes image bytes; a pixel equal to mask (after premultiplication) becomes
// transparent. Null when the bytes are not a decodable image of a sane size.
std::unique_ptr<ImageData> DecodeImageBytes(std::span<const uint8_t> bytes, ARGB mask);

// The image named by a draw string: a colour (type "*COLOR*"), a program resource of
// another type, or a skin file (no type).
std::unique_ptr<ImageData> DecodeImage(std::wstring_view name, std::wstring_view type, ARGB mask);

} // namespace SkinUI
