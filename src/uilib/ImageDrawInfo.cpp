/*
 * Parses an image draw string into a TDrawInfo. The whole string first stands as the image name,
 * so a plain file name needs no keys. key='value' items separated by spaces then override fields
 * through ApplyItem. The last of file, res or color seen decides the resource type. Reset clears
 * every resolved field but keeps the draw string.
 */
#include "uilib/ImageDrawInfo.h"

#include <cwctype>

#include "uilib/ImageDecoder.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {
namespace {

bool IsSpace(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

void ApplyItem(TDrawInfo& info, std::wstring_view key, std::wstring_view value)
{
    // file, res and color all set the image name. ParseDrawString tracks which of them was used.
    if (key == L"file") {
        info.sImageName = value;
    } else if (key == L"res") {
        info.sImageName = value;
    } else if (key == L"color") {
        info.sImageName = value;
    } else if (key == L"dest") {
        info.rcDest = ParseRect(value);
    } else if (key == L"source") {
        info.rcSource = ParseRect(value);
    } else if (key == L"corner" || key == L"scale9") {
        info.rcCorner = ParseRect(value);
    } else if (key == L"mask") {
        info.dwMask = ParseColor(value);
    } else if (key == L"fade") {
        // The value is truncated to 8 bits, so 300 becomes 44.
        info.uFade = static_cast<uint8_t>(ParseDecimal(value));
    } else if (key == L"hole") {
        info.bHole = IsTrue(value);
    } else if (key == L"xtiled") {
        info.bTiledX = IsTrue(value);
    } else if (key == L"ytiled") {
        info.bTiledY = IsTrue(value);
    } else if (key == L"hsl") {
        info.bHSL = IsTrue(value);
    }
}

} // namespace

void TDrawInfo::Reset()
{
    // The draw string is moved into a fresh object, which is then moved back, so every other field
    // returns to its default.
    TDrawInfo fresh(std::move(sDrawString));
    *this = std::move(fresh);
}

void ParseDrawString(TDrawInfo& info)
{
    const std::wstring_view text = info.sDrawString;
    // Until an item overrides it, the whole text is the name, so "bg.png" stays a plain file name.
    info.sImageName = text;
    std::wstring resType; // `restype` counts only together with `res`
    enum class Source { File, Resource, Color } source = Source::File;
    size_t pos = 0;
    const auto skipSpace = [&] {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
    };
    for (;;) {
        skipSpace();
        const size_t keyStart = pos;
        while (pos < text.size() && text[pos] != L'=' && !IsSpace(text[pos])) ++pos;
        const std::wstring_view key = text.substr(keyStart, pos - keyStart);
        skipSpace();
        // A missing '=' ends parsing, so a string with no items keeps the whole text as its name.
        if (pos >= text.size() || text[pos] != L'=') break;
        ++pos;
        skipSpace();
        // Values must be single-quoted. Anything else after '=' ends the list.
        if (pos >= text.size() || text[pos] != L'\'') break;
        const size_t valueStart = ++pos;
        while (pos < text.size() && text[pos] != L'\'') ++pos;
        if (pos >= text.size()) break; // an unbalanced quote ends the list without its item
        const std::wstring_view value = text.substr(valueStart, pos - valueStart);
        ++pos;
        // Empty values are skipped, so file='' does not clear the name.
        if (!value.empty()) {
            // restype is held aside, because it matters only if res is the final source.
            if (key == L"restype") {
                resType = value;
            } else {
                if (key == L"file") source = Source::File;
                if (key == L"res") source = Source::Resource;
                if (key == L"color") source = Source::Color;
                ApplyItem(info, key, value);
            }
        }
        // After a closing quote, only a space lets the list continue. In "file='a.png' fade='200'"
        // both items are read, and any other character ends the list.
        if (pos >= text.size() || text[pos] != L' ') break;
    }
    // color gives the colour image type, res gives the restype value (empty if none), and file or
    // no key gives an empty type, meaning a skin file.
    info.sResType = source == Source::Color      ? std::wstring(kColorImageType)
                    : source == Source::Resource ? resType
                                                 : std::wstring();
}

} // namespace SkinUI
