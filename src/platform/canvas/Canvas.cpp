/*
 * Draws into a 32-bit ARGB pixel buffer through cairo, either one the canvas allocates or one the
 * caller passes in with its own stride, and draws text through a pango context made on first use.
 * Drawing runs without antialiasing so fills and strokes cover whole pixels; rounded strokes and
 * text switch it on inside a save/restore pair. Clips are cairo save levels, so each PushClip or
 * PushRoundClip needs a PopClip in nesting order, while the drawing methods balance their own
 * saves.
 */
#include "platform/canvas/Canvas.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "platform/canvas/PangoText.h"

namespace platform {
namespace {

void SetSourceColor(cairo_t* cr, uint32_t argb)
{
    // Unpacks 0xAARRGGBB into cairo's 0..1 channels, e.g. 0x80FF0000 gives red 1.0 with alpha
    // 128/255, about 0.5.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
}

void AddRoundRectPath(cairo_t* cr, double left, double top, double right, double bottom, double ellipseWidth,
                      double ellipseHeight)
{
    // Radii are half the ellipse size, capped at half the rectangle, e.g. a 100x40 rectangle with
    // a 30x60 ellipse gives 15 by 20; a zero radius falls back to square corners.
    const double rx = std::min(ellipseWidth / 2.0, (right - left) / 2.0);
    const double ry = std::min(ellipseHeight / 2.0, (bottom - top) / 2.0);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        return;
    }
    cairo_new_sub_path(cr);
    // Each corner is a unit-circle arc drawn under a scale by the radii; cairo stores the path in
    // device space, so restoring the matrix keeps the arc elliptical and leaves later line widths
    // unscaled.
    const auto corner = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    // Corners run clockwise from the top right, and each arc is joined to the previous one by a
    // straight edge; the new sub-path keeps it from joining any earlier point.
    corner(right - rx, top + ry, -M_PI / 2, 0);
    corner(right - rx, bottom - ry, 0, M_PI / 2);
    corner(left + rx, bottom - ry, M_PI / 2, M_PI);
    corner(left + rx, top + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// False for the null pen, which draws nothing.
bool SetPen(cairo_t* cr, int width, uint32_t argb, int penStyle)
{
    if (penStyle == PenStyle::Null || width <= 0) return false;
    SetSourceColor(cr, argb);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    const double w = width;
    // Dash lengths scale with the width, e.g. a 2-pixel Dash is 12 on and 4 off; butt caps keep
    // dashes and line ends at their exact length.
    std::vector<double> dashes;
    switch (penStyle) {
    case PenStyle::Dash: dashes = {6 * w, 2 * w}; break;
    case PenStyle::Dot: dashes = {w, w}; break;
    case PenStyle::DashDot: dashes = {6 * w, 2 * w, w, 2 * w}; break;
    case PenStyle::DashDotDot: dashes = {6 * w, 2 * w, w, 2 * w, w, 2 * w}; break;
    default: break;
    }
    // Solid and any other style leave the array empty, which turns off dashing left by an earlier
    // call.
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    return true;
}

} // namespace

struct Canvas::Impl {
    // Holds the pixels only when the canvas allocates them; a caller's buffer is only referenced
    // by the surface.
    std::vector<uint32_t> owned;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoContext* text = nullptr;
    unsigned textLanguage = 0;

    ~Impl()
    {
        if (text) g_object_unref(text);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
    void Attach(uint32_t* pixels, int width, int height, int stride)
    {
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                      width, height, stride);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
    PangoContext* Text()
    {
        const TextLanguage language = CurrentTextLanguage();
        // Made on first use against this cairo context; afterwards the language is reset only when
        // its generation differs from the one recorded.
        if (!text) text = CreateTextContext(cr);
        else if (textLanguage != language.generation) pango_context_set_language(text, language.language);
        textLanguage = language.generation;
        return text;
    }
};

Canvas::Canvas(int width, int height) : impl_(std::make_unique<Impl>())
{
    // Negative sizes give an empty canvas; the buffer starts zeroed, i.e. transparent black, with
    // a stride of 4 bytes per pixel.
    width = std::max(width, 0);
    height = std::max(height, 0);
    impl_->owned.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
    impl_->Attach(impl_->owned.data(), width, height, width * 4);
}

Canvas::Canvas(uint32_t* pixels, int width, int height, int stride) : impl_(std::make_unique<Impl>())
{
    impl_->Attach(pixels, width, height, stride);
}

Canvas::~Canvas() = default;

int Canvas::Width() const
{
    return cairo_image_surface_get_width(impl_->surface);
}

int Canvas::Height() const
{
    return cairo_image_surface_get_height(impl_->surface);
}

uint32_t Canvas::PixelAt(int x, int y) const
{
    // Out-of-range reads give 0. Rows are stepped by the stride, not the width, since a caller's
    // buffer may pad them, and the value is cairo's premultiplied ARGB.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    cairo_surface_flush(impl_->surface);
    const unsigned char* row =
        cairo_image_surface_get_data(impl_->surface) +
        static_cast<size_t>(y) * static_cast<size_t>(cairo_image_surface_get_stride(impl_->surface));
    return reinterpret_cast<const uint32_t*>(row)[x];
}

PixelImage Canvas::Snapshot() const
{
    PixelImage image(Width(), Height());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.At(x, y) = PixelAt(x, y);
    return image;
}

void Canvas::Clear(uint32_t argb)
{
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    // SOURCE replaces each pixel, alpha included, instead of blending onto it; the save keeps the
    // operator from reaching later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSourceColor(cr, argb);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::PushClip(const Rect& rect)
{
    cairo_save(impl_->cr);
    // A negative extent becomes 0, which clips everything away until the matching PopClip.
    cairo_rectangle(impl_->cr, rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    cairo_clip(impl_->cr);
}

void Canvas::PushRoundClip(const Rect& rect, int ellipseWidth, int ellipseHeight)
{
    cairo_save(impl_->cr);
    AddRoundRectPath(impl_->cr, rect.left, rect.top, rect.right, rect.bottom, ellipseWidth, ellipseHeight);
    cairo_clip(impl_->cr);
}

void Canvas::PopClip()
{
    cairo_restore(impl_->cr);
}

void Canvas::FillRect(const Rect& rect, uint32_t argb)
{
    if (rect.IsEmpty() || (argb >> 24) == 0) return;
    cairo_t* cr = impl_->cr;
    SetSourceColor(cr, argb);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
}

void Canvas::FillGradient(const Rect& rect, uint32_t from, uint32_t to, bool vertical, uint8_t opacity)
{
    if (rect.IsEmpty() || opacity == 0) return;
    cairo_t* cr = impl_->cr;
    cairo_pattern_t* gradient = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                         : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
    // Stops take only the RGB of both colours; their alpha bytes are ignored and opacity fades the
    // whole gradient evenly.
    for (auto [offset, c] : {std::pair{0.0, from}, std::pair{1.0, to}})
        cairo_pattern_add_color_stop_rgb(gradient, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0);
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    cairo_set_source(cr, gradient);
    cairo_paint_with_alpha(cr, opacity / 255.0);
    cairo_restore(cr);
    cairo_pattern_destroy(gradient);
}

void Canvas::StrokeLine(Point from, Point to, int width, uint32_t argb, int penStyle)
{
    cairo_t* cr = impl_->cr;
    if (!SetPen(cr, width, argb, penStyle)) return;
    // An odd width centred on a pixel row or column covers whole pixels, as the native
    // pen does; the end point is not drawn.
    const double half = (width % 2) ? 0.5 : 0.0;
    // Only horizontal or vertical lines are shifted: e.g. width 1 from (0,5) to (10,5) runs along
    // y 5.5 and fills row 5 for x 0 to 9.
    const double dx = from.x == to.x ? half : 0.0;
    const double dy = from.y == to.y ? half : 0.0;
    cairo_move_to(cr, from.x + dx, from.y + dy);
    cairo_line_to(cr, to.x + dx, to.y + dy);
    cairo_stroke(cr);
}

void Canvas::StrokeRect(const Rect& rect, int width, uint32_t argb, int penStyle)
{
    if (rect.IsEmpty()) return;
    cairo_t* cr = impl_->cr;
    if (!SetPen(cr, width, argb, penStyle)) return;
    // The width is capped at half the shorter side, and the path is inset by half of it so the
    // stroke stays inside the rectangle: e.g. a 10x6 rectangle with width 8 is stroked 3 wide
    // along a 7x3 path.
    const double w = std::min({double(width), rect.Width() / 2.0, rect.Height() / 2.0});
    cairo_set_line_width(cr, w);
    cairo_rectangle(cr, rect.left + w / 2, rect.top + w / 2, rect.Width() - w, rect.Height() - w);
    cairo_stroke(cr);
}

void Canvas::StrokeRoundRect(const Rect& rect, int width, int ellipseWidth, int ellipseHeight, uint32_t argb,
                             int penStyle)
{
    if (rect.IsEmpty()) return;
    cairo_t* cr = impl_->cr;
    if (!SetPen(cr, width, argb, penStyle)) return;
    // Insetting by half the width keeps the stroke inside the rectangle; antialiasing is on only
    // for this stroke, so the curves are smooth.
    const double h = width / 2.0;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    AddRoundRectPath(cr, rect.left + h, rect.top + h, rect.right - h, rect.bottom - h, ellipseWidth, ellipseHeight);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Canvas::DrawImage(const PixelImage& image, const Rect& source, const Rect& dest, uint8_t alpha)
{
    if (source.IsEmpty() || dest.IsEmpty() || alpha == 0 || image.pixels.empty()) return;
    cairo_t* cr = impl_->cr;
    // cairo only reads from a source surface; the pixels are not changed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels.data())), CAIRO_FORMAT_ARGB32, image.width,
        image.height, image.width * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    // The matrix maps destination to source coordinates, x to source.left + (x - dest.left) *
    // sourceWidth / destWidth, e.g. source 0..10 drawn onto 100..120 reads source pixel 5 at x
    // 110.
    cairo_matrix_init_translate(&matrix, source.left, source.top);
    cairo_matrix_scale(&matrix, double(source.Width()) / dest.Width(), double(source.Height()) / dest.Height());
    cairo_matrix_translate(&matrix, -double(dest.left), -double(dest.top));
    cairo_pattern_set_matrix(pattern, &matrix);
    // Nearest filtering scales in whole pixels, and padding repeats edge pixels instead of fading
    // to transparent at the border.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
    // Opaque drawing fills the path directly; otherwise the path becomes a clip so
    // paint_with_alpha can apply the alpha.
    if (alpha == 255) {
        cairo_fill(cr);
    } else {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha / 255.0);
        cairo_restore(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0); // drop the pattern's reference before the surface goes
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void Canvas::DrawText(const TextFont& font, std::wstring_view text, const Rect& rect, uint32_t argb, unsigned style)
{
    if (text.empty() || rect.IsEmpty()) return;
    cairo_t* cr = impl_->cr;
    PangoLayout* layout = CreateTextLayout(impl_->Text(), font, text, rect.Width(), style, rect.Height());
    const Size size = LayoutPixelSize(layout);
    double x = rect.left;
    // A negative width means pango laid the text out without a width, so alignment is done here:
    // e.g. centring 40 pixels in 100 starts the text 30 in.
    if (pango_layout_get_width(layout) < 0) { // not aligned by pango
        if (style & TextStyle::Center) x = rect.left + (rect.Width() - size.cx) / 2;
        else if (style & TextStyle::Right) x = rect.right - size.cx;
    }
    double y = rect.top;
    // Vertical placement applies to single lines only, as in the native text drawing.
    if (style & TextStyle::SingleLine) {
        if (style & TextStyle::VCenter) y = rect.top + (rect.Height() - size.cy) / 2;
        else if (style & TextStyle::Bottom) y = rect.bottom - size.cy;
    }
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // Text is always drawn opaque: the colour's alpha byte is replaced with 0xFF.
    SetSourceColor(cr, argb | 0xFF000000u);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

bool Canvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(impl_->surface);
    // False on any cairo status other than success, such as a path that cannot be written.
    return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform
