// Draws the images of the sample skin with cairo, so that the skin carries no third-party
// art. Usage: skin-art OUTPUT_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Painter = std::function<void(cairo_t*, int width, int height)>;

bool Write(const std::string& folder, const char* name, int width, int height, const Painter& paint)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr, width, height);
    cairo_destroy(cr);
    const std::string path = folder + "/" + name;
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "skin-art: cannot write %s\n", path.c_str());
    return ok;
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A page background: a blue title band over a light body with a soft wave.
Painter Background(double hue)
{
    return [hue](cairo_t* cr, int w, int h) {
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(body, 0, 0.10, 0.42 + hue, 0.85);
        cairo_pattern_add_color_stop_rgb(body, 0.55, 0.30, 0.62 + hue, 0.95);
        cairo_pattern_add_color_stop_rgb(body, 0.551, 0.97, 0.98, 1.0);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.93, 0.95, 0.98);
        cairo_set_source(cr, body);
        cairo_paint(cr);
        cairo_pattern_destroy(body);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_move_to(cr, 0, h * 0.45);
        cairo_curve_to(cr, w * 0.3, h * 0.35, w * 0.6, h * 0.6, w, h * 0.42);
        cairo_line_to(cr, w, h * 0.55);
        cairo_line_to(cr, 0, h * 0.55);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

// A rounded button in five states side by side: normal, pushed, hot, focused, disabled.
Painter FiveStateButton(double r, double g, double b)
{
    return [=](cairo_t* cr, int w, int h) {
        const int frame = w / 5;
        const double shades[5] = {0.0, -0.12, 0.10, 0.05, 0.0};
        for (int i = 0; i < 5; ++i) {
            const double s = shades[i];
            if (i == 4)
                cairo_set_source_rgb(cr, 0.75, 0.77, 0.80);
            else
                cairo_set_source_rgb(cr, r + s, g + s, b + s);
            RoundRect(cr, i * frame + 1, 1, frame - 2, h - 2, 6);
            cairo_fill(cr);
        }
    };
}

void CheckBox(cairo_t* cr, int w, int h, bool ticked)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 2);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!ticked) return;
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 3, h / 2.0);
    cairo_line_to(cr, w / 2.0 - 1, h - 4);
    cairo_line_to(cr, w - 3, 3);
    cairo_stroke(cr);
}

void Bar(cairo_t* cr, int w, int h, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    RoundRect(cr, 0, 0, w, h, 2);
    cairo_fill(cr);
}

void Glyph(cairo_t* cr, int w, int h, bool cross)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    if (cross) {
        cairo_move_to(cr, w * 0.3, h * 0.3);
        cairo_line_to(cr, w * 0.7, h * 0.7);
        cairo_move_to(cr, w * 0.7, h * 0.3);
        cairo_line_to(cr, w * 0.3, h * 0.7);
    } else {
        cairo_move_to(cr, w * 0.3, h * 0.5);
        cairo_line_to(cr, w * 0.7, h * 0.5);
    }
    cairo_stroke(cr);
}

// Five frames of a title-bar button: normal, pushed, hot, focused, disabled.
Painter SystemButton(bool close)
{
    return [close](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 5; ++i) {
            cairo_save(cr);
            cairo_translate(cr, i * (w / 5), 0);
            if (i == 1 || i == 2) {
                if (close)
                    cairo_set_source_rgba(cr, 0.9, 0.2, 0.2, i == 1 ? 0.9 : 0.7);
                else
                    cairo_set_source_rgba(cr, 1, 1, 1, i == 1 ? 0.35 : 0.2);
                cairo_rectangle(cr, 0, 0, w / 5, h);
                cairo_fill(cr);
            }
            Glyph(cr, w / 5, h, close);
            cairo_restore(cr);
        }
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-art OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    bool ok = true;
    ok &= Write(out, "bg1.png", 600, 400, Background(0.0));
    ok &= Write(out, "bg2.png", 600, 400, Background(0.03));
    ok &= Write(out, "bg3.png", 600, 400, Background(0.06));
    ok &= Write(out, "bg4.png", 600, 400, Background(0.09));
    ok &= Write(out, "installBtn.png", 5 * 200, 46, FiveStateButton(0.13, 0.55, 0.95));
    ok &= Write(out, "smallBtn.png", 5 * 90, 30, FiveStateButton(0.20, 0.60, 0.92));
    ok &= Write(out, "check0.png", 15, 14, [](cairo_t* cr, int w, int h) { CheckBox(cr, w, h, false); });
    ok &= Write(out, "check1.png", 15, 14, [](cairo_t* cr, int w, int h) { CheckBox(cr, w, h, true); });
    ok &= Write(out, "installPrg1.png", 20, 8, [](cairo_t* cr, int w, int h) { Bar(cr, w, h, 0.85, 0.88, 0.92); });
    ok &= Write(out, "installPrg2.png", 20, 8, [](cairo_t* cr, int w, int h) { Bar(cr, w, h, 0.13, 0.60, 0.98); });
    ok &= Write(out, "closeBtn.png", 5 * 30, 30, SystemButton(true));
    ok &= Write(out, "minBtn.png", 5 * 30, 30, SystemButton(false));
    ok &= Write(out, "edit.png", 20, 30, [](cairo_t* cr, int w, int h) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.70, 0.75, 0.82);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    ok &= Write(out, "tip.png", 180, 24, [](cairo_t* cr, int w, int h) {
        cairo_set_source_rgba(cr, 1.0, 0.95, 0.80, 0.95);
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
        cairo_fill(cr);
    });
    return ok ? 0 : 1;
}
