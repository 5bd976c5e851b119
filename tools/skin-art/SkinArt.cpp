// Draws every image of the installer's skin with cairo, so that the skin carries no
// third-party art. Usage: skin-art SKIN_RES_FOLDER (run by hand when the art changes:
// skin-art skin/res).
//
// One palette for every window: a blue hero band, white body, grey-blue lines, and the
// same rounded shapes, so that the main window and the tip windows read as one product.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kBlue{0.153, 0.408, 0.961};     // #2768F5, the brand colour
constexpr Rgb kBlueDeep{0.110, 0.314, 0.851}; // #1C50D9
constexpr Rgb kBlueLight{0.263, 0.557, 1.0};  // #438EFF
// The band's light end: as light as white text (and the band's pale texts) allows, 4.5:1.
constexpr Rgb kBandLight{0.122, 0.345, 0.824}; // #1F58D2
constexpr Rgb kGreen{0.133, 0.690, 0.490};     // #22B07D
constexpr Rgb kAmber{0.965, 0.647, 0.141};     // #F6A524
constexpr Rgb kOrange{0.961, 0.455, 0.282};    // #F57448
constexpr Rgb kLine{0.851, 0.882, 0.925};      // #D9E1EC
constexpr Rgb kGreyText{0.361, 0.396, 0.455};  // #5C6574
constexpr Rgb kDisabled{0.784, 0.812, 0.855};  // #C8CFDA
// The edges of controls a person must find (check boxes, entries, outlined buttons):
// 3:1 against white.
constexpr Rgb kEdge{0.463, 0.498, 0.553}; // #767F8D

using Painter = std::function<void(cairo_t*, int width, int height)>;

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Rgb Shade(Rgb c, double amount)
{
    auto mix = [amount](double v) { return amount < 0 ? v * (1 + amount) : v + (1 - v) * amount; };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

bool Write(const std::filesystem::path& path, int width, int height, const Painter& paint)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr, width, height);
    cairo_destroy(cr);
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

// The brand mark: a rounded tile holding four tessellated triangles.
void Logo(cairo_t* cr, double x, double y, double size, bool onBlue)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 64.0, size / 64.0);
    if (onBlue) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
        RoundRect(cr, 0, 0, 64, 64, 16);
        cairo_fill(cr);
    } else {
        cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, 64, 64);
        cairo_pattern_add_color_stop_rgb(tile, 0, kBlueLight.r, kBlueLight.g, kBlueLight.b);
        cairo_pattern_add_color_stop_rgb(tile, 1, kBlueDeep.r, kBlueDeep.g, kBlueDeep.b);
        cairo_set_source(cr, tile);
        RoundRect(cr, 0, 0, 64, 64, 16);
        cairo_fill(cr);
        cairo_pattern_destroy(tile);
    }
    // A hexagon of six triangles in alternating strengths: the tessellation of the name.
    for (int i = 0; i < 6; ++i) {
        const double a0 = M_PI / 6 + i * M_PI / 3, a1 = a0 + M_PI / 3;
        cairo_set_source_rgba(cr, 1, 1, 1, i % 2 ? 0.62 : 1.0);
        cairo_move_to(cr, 32, 32);
        cairo_line_to(cr, 32 + 20 * std::cos(a0), 32 + 20 * std::sin(a0));
        cairo_line_to(cr, 32 + 20 * std::cos(a1), 32 + 20 * std::sin(a1));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A page background: the blue hero band (bandHeight high, ending in a gentle curve) over a
// white body; the band's soft circles keep it from looking flat.
void Hero(cairo_t* cr, int w, int bandHeight)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, bandHeight - 14);
    cairo_curve_to(cr, w * 0.7, bandHeight + 6, w * 0.3, bandHeight - 6, 0, bandHeight + 4);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, w, bandHeight);
    cairo_pattern_add_color_stop_rgb(band, 0, kBlueDeep.r, kBlueDeep.g, kBlueDeep.b);
    cairo_pattern_add_color_stop_rgb(band, 1, kBandLight.r, kBandLight.g, kBandLight.b);
    cairo_set_source(cr, band);
    cairo_paint(cr);
    cairo_pattern_destroy(band);
    const double circles[3][4] = {{w * 0.92, bandHeight * 0.15, bandHeight * 0.75, 0.05},
                                  {w * 0.05, bandHeight * 0.95, bandHeight * 0.55, 0.04},
                                  {w * 0.80, bandHeight * 1.05, bandHeight * 0.35, 0.04}};
    for (const auto& c : circles) {
        cairo_set_source_rgba(cr, 1, 1, 1, c[3]);
        cairo_arc(cr, c[0], c[1], c[2], 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

Painter Background(int bandHeight, const std::function<void(cairo_t*, int, int)>& extra = nullptr)
{
    return [=](cairo_t* cr, int w, int h) {
        Hero(cr, w, bandHeight);
        if (extra) extra(cr, w, h);
    };
}

void CheckMarkBadge(cairo_t* cr, double cx, double cy, double r)
{
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_arc(cr, cx, cy, r + 10, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColor(cr, kGreen);
    cairo_set_line_width(cr, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - r * 0.42, cy + r * 0.02);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.34);
    cairo_line_to(cr, cx + r * 0.45, cy - r * 0.3);
    cairo_stroke(cr);
}

enum class State { Normal, Hot, Pushed, Disabled };

enum class Lift { Flat, Raised };

// A filled button: brand blue, deeper when hot and deeper still when pushed (a lighter blue
// would leave its white text under 4.5:1), grey when disabled.
// Flat fills the same box as the outlined button beside it; Raised leaves the bottom three
// rows to a soft shadow (its markup moves the text up by as much).
Painter PrimaryButton(State state, double radius, Lift lift)
{
    return [=](cairo_t* cr, int w, int h) {
        Rgb c = kBlue;
        if (state == State::Hot) c = Shade(kBlue, -0.1);
        if (state == State::Pushed) c = Shade(kBlue, -0.22);
        if (state == State::Disabled) c = kDisabled;
        if (lift == Lift::Flat) {
            SetColor(cr, c);
            RoundRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
            cairo_fill(cr);
            return;
        }
        if (state != State::Disabled && state != State::Pushed) {
            SetColor(cr, kBlue, 0.18);
            RoundRect(cr, 2, 3, w - 4, h - 3, radius);
            cairo_fill(cr);
        }
        SetColor(cr, c);
        RoundRect(cr, 1, 0.5, w - 2, h - 3, radius);
        cairo_fill(cr);
    };
}

// An outlined button: white with a grey-blue line that turns blue when hot.
Painter SecondaryButton(State state, double radius)
{
    return [=](cairo_t* cr, int w, int h) {
        const Rgb fill = state == State::Pushed ? Rgb{0.925, 0.945, 0.992} : Rgb{1, 1, 1};
        Rgb line = kEdge;
        if (state == State::Hot || state == State::Pushed) line = kBlue;
        SetColor(cr, fill);
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
        cairo_fill_preserve(cr);
        SetColor(cr, line);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

void Glyph(cairo_t* cr, int w, int h, bool cross, Rgb colour)
{
    SetColor(cr, colour);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double cx = w / 2.0, cy = h / 2.0, s = 5;
    if (cross) {
        cairo_move_to(cr, cx - s, cy - s);
        cairo_line_to(cr, cx + s, cy + s);
        cairo_move_to(cr, cx + s, cy - s);
        cairo_line_to(cr, cx - s, cy + s);
    } else {
        cairo_move_to(cr, cx - s, cy + 0.5);
        cairo_line_to(cr, cx + s, cy + 0.5);
    }
    cairo_stroke(cr);
}

// A title-bar button. onBlue: white glyph on the hero band; otherwise a grey glyph on white.
// The close button turns red when hot or pushed.
Painter TitleButton(bool close, State state, bool onBlue)
{
    return [=](cairo_t* cr, int w, int h) {
        const bool active = state == State::Hot || state == State::Pushed;
        Rgb glyph = onBlue ? Rgb{1, 1, 1} : kGreyText;
        if (active) {
            if (close) {
                cairo_set_source_rgba(cr, 0.91, 0.25, 0.25, state == State::Pushed ? 1.0 : 0.9);
                glyph = {1, 1, 1};
            } else if (onBlue) {
                cairo_set_source_rgba(cr, 1, 1, 1, state == State::Pushed ? 0.28 : 0.18);
            } else {
                cairo_set_source_rgba(cr, 0, 0, 0, state == State::Pushed ? 0.12 : 0.06);
            }
            RoundRect(cr, 0, 0, w, h, 4);
            cairo_fill(cr);
        }
        Glyph(cr, w, h, close, glyph);
    };
}

// A chevron for a text button ("back" points left, "more" right), in the text's colour of a
// state, so that the sign is drawn as crisply as the words beside it.
Painter Chevron(bool left, Rgb colour)
{
    return [=](cairo_t* cr, int w, int h) {
        SetColor(cr, colour);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const double outer = left ? w - 2.0 : 2.0, tip = left ? 2.0 : w - 2.0;
        cairo_move_to(cr, outer, 1.5);
        cairo_line_to(cr, tip, h / 2.0);
        cairo_line_to(cr, outer, h - 1.5);
        cairo_stroke(cr);
    };
}

void CheckBox(cairo_t* cr, int w, int h, bool ticked)
{
    const double size = std::min(w, h) - 1;
    if (ticked) {
        SetColor(cr, kBlue);
        RoundRect(cr, 0.5, 0.5, size, size, 3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, size * 0.25, size * 0.52);
        cairo_line_to(cr, size * 0.45, size * 0.72);
        cairo_line_to(cr, size * 0.78, size * 0.32);
        cairo_stroke(cr);
        return;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    RoundRect(cr, 1, 1, size - 1, size - 1, 3);
    cairo_fill_preserve(cr);
    SetColor(cr, kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

Painter Bar(Rgb from, Rgb to)
{
    return [=](cairo_t* cr, int w, int h) {
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(fill, 0, from.r, from.g, from.b);
        cairo_pattern_add_color_stop_rgb(fill, 1, to.r, to.g, to.b);
        cairo_set_source(cr, fill);
        RoundRect(cr, 0, 0, w, h, h / 2.0);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    };
}

Painter EditFrame(Rgb line)
{
    return [=](cairo_t* cr, int w, int h) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
        cairo_fill_preserve(cr);
        SetColor(cr, line);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// One frame of the progress animation: a faint ring with a bright arc running round it
// (its tail fading), around a download arrow that bobs gently.
Painter SpinnerFrame(int frame, int frames)
{
    return [=](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 8;
        const double phase = 2 * M_PI * frame / frames;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 6);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_stroke(cr);
        constexpr int kTail = 24;
        for (int i = 0; i < kTail; ++i) {
            const double a0 = phase - M_PI / 2 - (i + 1) * (M_PI / 20);
            const double a1 = phase - M_PI / 2 - i * (M_PI / 20);
            cairo_set_source_rgba(cr, 1, 1, 1, 1.0 - double(i) / kTail);
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_stroke(cr);
        }
        const double bob = 3 * std::sin(phase);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, cx, cy - 20 + bob);
        cairo_line_to(cr, cx, cy + 8 + bob);
        cairo_move_to(cr, cx - 11, cy - 3 + bob);
        cairo_line_to(cr, cx, cy + 8 + bob);
        cairo_line_to(cr, cx + 11, cy - 3 + bob);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 18, cy + 14);
        cairo_line_to(cr, cx - 18, cy + 20);
        cairo_line_to(cr, cx + 18, cy + 20);
        cairo_line_to(cr, cx + 18, cy + 14);
        cairo_stroke(cr);
    };
}

// The tip windows' icons: a coloured disc with a white glyph.
enum class TipIcon { Question, Warning, Network };

Painter TipIconPainter(TipIcon kind)
{
    return [=](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 1;
        const Rgb disc = kind == TipIcon::Question ? kBlue : kind == TipIcon::Warning ? kAmber : kOrange;
        SetColor(cr, disc, 0.16);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColor(cr, disc);
        cairo_arc(cr, cx, cy, r - 5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double s = (r - 5) / 15.0;
        switch (kind) {
        case TipIcon::Question:
        case TipIcon::Warning: {
            // A stroke above a dot: the question's hook or the warning's bar.
            const bool question = kind == TipIcon::Question;
            cairo_set_line_width(cr, (question ? 3.2 : 3.4) * s);
            if (question) cairo_arc(cr, cx, cy - 4 * s, 5.5 * s, M_PI, M_PI * 2.3);
            else cairo_move_to(cr, cx, cy - 9 * s);
            cairo_line_to(cr, cx, cy + (question ? 3.5 : 3) * s);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy + 9 * s, (question ? 2 : 2.1) * s, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        }
        case TipIcon::Network:
            cairo_set_line_width(cr, 2.6 * s);
            for (int i = 1; i <= 3; ++i) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx, cy + 8 * s, i * 5 * s, M_PI * 1.25, M_PI * 1.75);
            }
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy + 8 * s, 2 * s, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        }
    };
}

struct StateName {
    State state;
    const char* suffix;
};
constexpr StateName kStates[] = {
    {State::Normal, "normal"}, {State::Hot, "hot"}, {State::Pushed, "pushed"}, {State::Disabled, "disabled"}};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-art SKIN_RES_FOLDER\n");
        return 2;
    }
    const std::filesystem::path res = argv[1];
    const std::filesystem::path main = res / "mainWnd";
    const std::filesystem::path tip = res / "tipWnd";
    bool ok = true;

    // Page backgrounds: quick install, custom directory, progress, finish.
    ok &= Write(main / "bg1.png", 600, 400, Background(236));
    ok &= Write(main / "bg2.png", 600, 400, Background(118));
    ok &= Write(main / "bg3.png", 600, 400, Background(236));
    ok &= Write(main / "bg4.png", 600, 400,
                Background(236, [](cairo_t* cr, int w, int) { CheckMarkBadge(cr, w / 2.0, 104, 30); }));
    ok &= Write(res / "common" / "appIcon.png", 64, 64, [](cairo_t* cr, int w, int) { Logo(cr, 0, 0, w, false); });
    ok &= Write(main / "logo.png", 64, 64, [](cairo_t* cr, int w, int) { Logo(cr, 0, 0, w, true); });

    for (const StateName& s : kStates) {
        const std::string suffix = std::string("_") + s.suffix + ".png";
        ok &= Write(main / ("installBtn" + suffix), 200, 46, PrimaryButton(s.state, 21, Lift::Raised));
        ok &= Write(main / ("smallBtn" + suffix), 80, 32, SecondaryButton(s.state, 4));
        ok &= Write(tip / ("okBtn" + suffix), 96, 32, PrimaryButton(s.state, 4, Lift::Flat));
        ok &= Write(tip / ("cancelBtn" + suffix), 96, 32, SecondaryButton(s.state, 4));
        if (s.state == State::Disabled) continue;
        ok &= Write(main / ("closeBtn" + suffix), 30, 30, TitleButton(true, s.state, true));
        ok &= Write(main / ("minBtn" + suffix), 30, 30, TitleButton(false, s.state, true));
        ok &= Write(tip / ("closeBtn" + suffix), 30, 30, TitleButton(true, s.state, false));
    }

    // The chevrons take the colours of their buttons' texts: white ones on the band, grey-blue ones on white.
    const struct {
        const char* suffix;
        Rgb onBand, onWhite;
    } chevrons[] = {{"normal", {1, 1, 1}, kGreyText},
                    {"hot", {0.839, 0.894, 1.0}, kBlue},
                    {"pushed", {0.863, 0.902, 0.98}, kBlueDeep}};
    for (const auto& c : chevrons) {
        ok &= Write(main / (std::string("backArrow_") + c.suffix + ".png"), 8, 12, Chevron(true, c.onBand));
        ok &= Write(main / (std::string("moreArrow_") + c.suffix + ".png"), 8, 12, Chevron(false, c.onWhite));
    }

    ok &= Write(main / "check0.png", 15, 14, [](cairo_t* cr, int w, int h) { CheckBox(cr, w, h, false); });
    ok &= Write(main / "check1.png", 15, 14, [](cairo_t* cr, int w, int h) { CheckBox(cr, w, h, true); });
    ok &= Write(main / "installPrg1.png", 20, 8, Bar(Shade(kLine, 0.3), Shade(kLine, 0.3)));
    ok &= Write(main / "installPrg2.png", 20, 8, Bar(kBlue, Shade(kBlue, 0.1)));
    ok &= Write(main / "installPrg3.png", 20, 8, Bar(kGreen, Shade(kGreen, 0.2)));
    ok &= Write(main / "edit.png", 20, 32, EditFrame(kEdge));
    ok &= Write(main / "edit_hot.png", 20, 32, EditFrame(kBlueLight));
    ok &= Write(main / "edit_focused.png", 20, 32, EditFrame(kBlue));
    ok &= Write(main / "tip.png", 180, 24, [](cairo_t* cr, int w, int h) {
        cairo_set_source_rgb(cr, 1.0, 0.965, 0.878);
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
        cairo_fill(cr);
    });

    constexpr int kFrames = 25;
    for (int i = 0; i < kFrames; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.png", i);
        ok &= Write(main / "installBtnAnimate" / name, 112, 112, SpinnerFrame(i, kFrames));
    }

    ok &= Write(tip / "question.png", 44, 44, TipIconPainter(TipIcon::Question));
    ok &= Write(tip / "warning.png", 44, 44, TipIconPainter(TipIcon::Warning));
    ok &= Write(tip / "network.png", 44, 44, TipIconPainter(TipIcon::Network));
    return ok ? 0 : 1;
}
