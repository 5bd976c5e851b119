#pragma once
// Text layout over pango, shared by measuring and drawing. Internal to the canvas.

#include <pango/pangocairo.h>

#include <string>
#include <string_view>

#include "platform/canvas/TextFont.h"

namespace platform {

struct TextFont::Description {
    PangoFontDescription* font = nullptr;
    int textHeight = -1; // measured on first use in a text language
    unsigned textHeightLanguage = 0;
    // The font with the faces of the text language behind its own, made on first use.
    PangoFontDescription* localized = nullptr;
    unsigned localizedLanguage = 0;
    explicit Description(PangoFontDescription* f) : font(f) {}
    ~Description()
    {
        pango_font_description_free(font);
        if (localized) pango_font_description_free(localized);
    }
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
};

std::string ToUtf8(std::wstring_view text);

// The text language as pango knows it, and a number that changes with it.
struct TextLanguage {
    PangoLanguage* language;
    unsigned generation;
    bool cjk;             // Chinese, Japanese or Korean
    const char* families; // the faces that draw the language, best first
};
TextLanguage CurrentTextLanguage();

// A context in the current text language; with cr, one that draws on it.
PangoContext* CreateTextContext(cairo_t* cr);

// The font's description with the faces of the current text language after its own face.
const PangoFontDescription* LocalizedFont(const TextFont& font);

// A layout of the text in the font with the style's wrapping, ellipsis and alignment
// for a box of the given width (<= 0: unbounded); wrapped text with an ellipsis ends with it
// on the last line that fits the height (<= 0: unbounded). The caller owns the result.
PangoLayout* CreateTextLayout(PangoContext* context, const TextFont& font, std::wstring_view text, int width,
                              unsigned style, int height = 0);

// Logical size of a layout in whole pixels.
Size LayoutPixelSize(PangoLayout* layout);

} // namespace platform
