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
    explicit Description(PangoFontDescription* f) : font(f) {}
    ~Description() { pango_font_description_free(font); }
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
};

std::string ToUtf8(std::wstring_view text);

// The text language as pango knows it, and a number that changes with it.
struct TextLanguage {
    PangoLanguage* language;
    unsigned generation;
    bool cjk; // Chinese, Japanese or Korean
};
TextLanguage CurrentTextLanguage();

// A context in the current text language; with cr, one that draws on it.
PangoContext* CreateTextContext(cairo_t* cr);

// A layout of the text in the font with the style's wrapping, ellipsis and alignment
// for a box of the given width (<= 0: unbounded); wrapped text with an ellipsis ends with it
// on the last line that fits the height (<= 0: unbounded). The caller owns the result.
PangoLayout* CreateTextLayout(PangoContext* context, const TextFont& font, std::wstring_view text, int width,
                              unsigned style, int height = 0);

// Logical size of a layout in whole pixels.
Size LayoutPixelSize(PangoLayout* layout);

} // namespace platform
