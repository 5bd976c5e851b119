/*
 * Builds font records whose font and stored name both use the face name cut to 31 characters. Also
 * holds the process's shared tables in a single object created on first use.
 */
#include "uilib/ResourceTables.h"

namespace SkinUI {

TFontInfo MakeFontInfo(std::wstring_view face, int size, bool bold, bool underline, bool italic)
{
    std::wstring name(face.substr(0, kMaxFaceNameLength));
    return TFontInfo{platform::TextFont(name, size, bold, underline, italic), name, size, bold, underline, italic};
}

ResourceTables& SharedResources()
{
    // Built on the first call.
    static ResourceTables tables;
    return tables;
}

const TFontInfo& ProcessDefaultFont()
{
    static const TFontInfo systemFont{
        platform::SystemGuiFont(), L"", platform::SystemGuiFont().PixelSize(), false, false, false};
    const auto& shared = SharedResources().defaultFont;
    return shared ? *shared : systemFont;
}

} // namespace SkinUI
