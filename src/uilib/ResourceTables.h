#pragma once
// The fonts, images and default attribute lists of one window, and the shared ones of
// the process. Lookups try the window's table first, then the shared one. Used on the
// window thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/TextFont.h"
#include "uilib/ImageDecoder.h"

namespace SkinUI {

struct TFontInfo {
    platform::TextFont font;
    std::wstring sFontName;
    int iSize = 12;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;

    int TextHeight() const { return font.TextHeight(); }
};

// Face names longer than this are cut, as the native font description does.
inline constexpr size_t kMaxFaceNameLength = 31;

TFontInfo MakeFontInfo(std::wstring_view face, int size, bool bold, bool underline, bool italic);

struct ResourceTables {
    std::map<std::wstring, std::unique_ptr<TFontInfo>> fonts;  // by decimal id text
    std::map<std::wstring, std::unique_ptr<ImageData>> images; // by resolved file name
    std::map<std::wstring, std::wstring> tagDefaults;          // by lower-case tag name
    std::optional<TFontInfo> defaultFont;
    // Replaced entries: draw infos and controls may still point at them.
    std::vector<std::unique_ptr<ImageData>> retiredImages;
    std::vector<std::unique_ptr<TFontInfo>> retiredFonts;
};

ResourceTables& SharedResources();

// The process-wide default font: the system GUI font until a shared default replaces it.
const TFontInfo& ProcessDefaultFont();

} // namespace SkinUI
