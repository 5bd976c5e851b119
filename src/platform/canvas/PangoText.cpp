#include "platform/canvas/PangoText.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/Utf8Encoding.h"

namespace platform {

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c == 0) break;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

std::mutex languageMutex;

// The faces of Debian's font packages that draw a language, before the desktop's own
// choice. Simplified Chinese takes WenQuanYi Micro Hei (fonts-wqy-microhei): one small file,
// where Noto Sans CJK maps a regular and a bold collection several times its size; Noto Sans
// CJK (fonts-noto-cjk) follows, and draws Traditional Chinese, Japanese and Korean in their
// own forms. Latin and Cyrillic text takes DejaVu Sans, so it never opens a CJK file.
const char* FamiliesOf(std::string_view tag)
{
    const std::string_view primary = tag.substr(0, tag.find('-'));
    if (tag == "zh-tw" || tag == "zh-hk" || tag == "zh-mo") return "Noto Sans CJK TC";
    if (primary == "zh") return "WenQuanYi Micro Hei,Noto Sans CJK SC";
    if (primary == "ja") return "Noto Sans CJK JP";
    if (primary == "ko") return "Noto Sans CJK KR";
    return "DejaVu Sans";
}

// Until a language is chosen, Chinese text in its Simplified forms: without a language the
// CJK fallback picks the Japanese forms of shared characters.
TextLanguage textLanguage{nullptr, 0, true, FamiliesOf("zh-cn")};

} // namespace

void SetTextLanguage(std::string_view code)
{
    std::string tag;
    for (char c : code) tag += c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (tag.empty()) tag = "zh-cn";
    const std::string_view primary = std::string_view(tag).substr(0, tag.find('-'));
    const std::lock_guard lock(languageMutex);
    PangoLanguage* language = pango_language_from_string(tag.c_str());
    if (language == textLanguage.language) return;
    textLanguage = TextLanguage{language, textLanguage.generation + 1,
                                primary == "zh" || primary == "ja" || primary == "ko", FamiliesOf(tag)};
}

TextLanguage CurrentTextLanguage()
{
    const std::lock_guard lock(languageMutex);
    if (!textLanguage.language) textLanguage.language = pango_language_from_string("zh-cn");
    return textLanguage;
}

PangoContext* CreateTextContext(cairo_t* cr)
{
    PangoContext* context =
        cr ? pango_cairo_create_context(cr) : pango_font_map_create_context(pango_cairo_font_map_get_default());
    // The language orders the fallback fonts: a Latin or Cyrillic text never opens a CJK font
    // file, and shared Han characters take the forms of the language (Simplified, Traditional,
    // Japanese, Korean).
    pango_context_set_language(context, CurrentTextLanguage().language);
    return context;
}

const PangoFontDescription* LocalizedFont(const TextFont& font)
{
    TextFont::Description& description = const_cast<TextFont::Description&>(font.Backend());
    const TextLanguage language = CurrentTextLanguage();
    if (!description.localized || description.localizedLanguage != language.generation) {
        if (description.localized) pango_font_description_free(description.localized);
        description.localized = pango_font_description_copy(description.font);
        const std::string family =
            (font.Face().empty() ? std::string() : ToUtf8(font.Face()) + ",") + language.families + ",sans-serif";
        pango_font_description_set_family(description.localized, family.c_str());
        description.localizedLanguage = language.generation;
    }
    return description.localized;
}

PangoLayout* CreateTextLayout(PangoContext* context, const TextFont& font, std::wstring_view text, int width,
                              unsigned style, int height)
{
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, LocalizedFont(font));
    const std::string utf8 = ToUtf8(text);
    if (font.Underline()) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

    const bool singleLine = (style & TextStyle::SingleLine) != 0;
    const bool wrap = !singleLine && (style & TextStyle::WordBreak) != 0;
    if (singleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
    const bool ellipsis = width > 0 && (style & TextStyle::EndEllipsis) != 0;
    // Pango aligns only within a set width, and a set width also wraps: without wrapping
    // or ellipsis the caller places the line itself.
    if (width > 0 && (wrap || ellipsis)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        if (style & TextStyle::Center) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        else if (style & TextStyle::Right) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
    if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        if (!wrap) pango_layout_set_height(layout, 0); // one line, cut with an ellipsis
        else if (height > 0) pango_layout_set_height(layout, height * PANGO_SCALE);
    }
    return layout;
}

Size LayoutPixelSize(PangoLayout* layout)
{
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    return Size{static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE))),
                static_cast<int>(std::ceil(logical.height / double(PANGO_SCALE)))};
}

} // namespace platform
