#include "platform/canvas/TextFont.h"

#include <algorithm>

#include "platform/canvas/PangoText.h"

namespace platform {
namespace {

// Measuring needs no surface; one context per thread keeps pango's caches warm. It follows
// the text language.
PangoContext* MeasuringContext()
{
    thread_local struct Holder {
        PangoContext* context = CreateTextContext(nullptr);
        unsigned generation = CurrentTextLanguage().generation;
        ~Holder() { g_object_unref(context); }
    } holder;
    const TextLanguage language = CurrentTextLanguage();
    if (language.generation != holder.generation) {
        pango_context_set_language(holder.context, language.language);
        holder.generation = language.generation;
    }
    return holder.context;
}

} // namespace

TextFont::TextFont(std::wstring face, int pixelSize, bool bold, bool underline, bool italic)
    : face_(std::move(face)),
      pixelSize_(pixelSize),
      bold_(bold),
      underline_(underline),
      italic_(italic)
{
    PangoFontDescription* font = pango_font_description_new();
    const std::string family = face_.empty() ? std::string("sans-serif") : ToUtf8(face_) + ",sans-serif";
    pango_font_description_set_family(font, family.c_str());
    // Sizes beyond any screen would only cost time and memory in the rasteriser.
    const int pixels = pixelSize_ > 0 ? std::min(pixelSize_, kMaxPixelSize) : 12;
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_font_description_set_weight(font, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    description_ = std::make_shared<Description>(font);
}

int TextFont::TextHeight() const
{
    const TextLanguage language = CurrentTextLanguage();
    if (description_->textHeight < 0 || description_->textHeightLanguage != language.generation) {
        // In a CJK language a line holds Han characters too, so that the CJK face's taller line
        // counts; a Latin or Cyrillic line is measured without, which keeps the CJK fonts unloaded.
        PangoLayout* layout = CreateTextLayout(MeasuringContext(), *this, language.cjk ? L"Ag\u4e2d" : L"Ag\u0416", 0,
                                               TextStyle::SingleLine);
        description_->textHeight = LayoutPixelSize(layout).cy;
        description_->textHeightLanguage = language.generation;
        g_object_unref(layout);
    }
    return description_->textHeight;
}

const TextFont& SystemGuiFont()
{
    static const TextFont font(L"", 12, false, false, false);
    return font;
}

Size MeasureText(const TextFont& font, std::wstring_view text, int maxWidth, unsigned style)
{
    if (text.empty()) return Size{0, (style & TextStyle::SingleLine) ? font.TextHeight() : 0};
    const bool wrap = !(style & TextStyle::SingleLine) && (style & TextStyle::WordBreak);
    PangoLayout* layout = CreateTextLayout(MeasuringContext(), font, text, wrap ? maxWidth : 0,
                                           style & (TextStyle::SingleLine | TextStyle::WordBreak));
    const Size size = LayoutPixelSize(layout);
    g_object_unref(layout);
    return size;
}

} // namespace platform
