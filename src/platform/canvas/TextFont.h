#pragma once
// A font for the canvas: a face name, a character height in pixels and the bold,
// underline and italic switches. Faces that are not installed fall back per character to
// installed fonts; Chinese text takes the Simplified Chinese forms.

#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/Geometry.h"

namespace platform {

// Text-style flags, numbered as the native text drawing numbers them.
namespace TextStyle {
inline constexpr unsigned Left = 0x0;
inline constexpr unsigned Center = 0x1;
inline constexpr unsigned Right = 0x2;
inline constexpr unsigned Top = 0x0;
inline constexpr unsigned VCenter = 0x4;
inline constexpr unsigned Bottom = 0x8;
inline constexpr unsigned WordBreak = 0x10;
inline constexpr unsigned SingleLine = 0x20;
inline constexpr unsigned NoPrefix = 0x800;
inline constexpr unsigned EndEllipsis = 0x8000;
} // namespace TextStyle

class TextFont {
public:
    // Larger sizes are drawn at this size.
    static constexpr int kMaxPixelSize = 1024;

    TextFont(std::wstring face, int pixelSize, bool bold, bool underline, bool italic);

    const std::wstring& Face() const { return face_; }
    int PixelSize() const { return pixelSize_; }
    bool Bold() const { return bold_; }
    bool Underline() const { return underline_; }
    bool Italic() const { return italic_; }

    // Height of one line of text in this font (the native text metrics' height).
    int TextHeight() const;

    // The backend's own description; only the canvas uses it.
    struct Description;
    const Description& Backend() const { return *description_; }

private:
    std::wstring face_;
    int pixelSize_;
    bool bold_;
    bool underline_;
    bool italic_;
    std::shared_ptr<Description> description_;
};

// The desktop's sans-serif face at 12 pixels: the font used where nothing else is chosen.
const TextFont& SystemGuiFont();

// The language of the texts measured and drawn from now on, as a tag such as "de-DE",
// "zh-TW" or "ja-JP": it orders the fonts that fallback takes, so that only the scripts the
// language needs load their fonts, and picks the forms of Han characters. Until it is set,
// Simplified Chinese.
void SetTextLanguage(std::string_view code);

// Size of the text laid out with the style: single line, or wrapped at maxWidth with
// WordBreak (maxWidth <= 0 means unbounded).
Size MeasureText(const TextFont& font, std::wstring_view text, int maxWidth, unsigned style);

} // namespace platform
