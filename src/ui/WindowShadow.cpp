/*
 * Keeps a layered shadow window in step with one window. Create builds the shadow through the
 * process-wide factory, registers it under the window's handle, and subclasses the window so that
 * each message passes through OnWindowMessage first. Status bits for enabled, parent shown and
 * shadow shown decide whether a message moves, redraws, shows or hides the shadow. Update draws
 * either the computed bitmap or a nine-grid skin image at the window's corner plus Origin().
 * ConfigureShadow feeds the range-checked setters from the skin's window attributes.
 */
#include "ui/WindowShadow.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <map>
#include <optional>

#include "platform/canvas/Canvas.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ImageDecoder.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace {

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// A decimal number at the start of text, or nothing when there is none or it does not fit.
std::optional<long> Decimal(std::wstring_view text, size_t& used)
{
    // wcstol needs a terminated string, and errno is cleared so that ERANGE can only come from
    // this call; "12,4" gives 12 with used 2.
    const std::wstring copy(text);
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(copy.c_str(), &end, 10);
    used = static_cast<size_t>(end - copy.c_str());
    if (used == 0 || errno == ERANGE) return std::nullopt;
    return value;
}

std::optional<int> Int(std::wstring_view text)
{
    size_t used = 0;
    const auto value = Decimal(text, used);
    // long can be wider than int, so values outside 32 bits are refused; trailing text is ignored,
    // so "5px" reads as 5.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

namespace {

// Process-wide, window thread only: how shadow windows are made, and which shadow follows
// which window (a shadow destroyed before its window leaves the window's messages alone).
LayeredWindowFactory& ShadowClass()
{
    static LayeredWindowFactory factory;
    return factory;
}

std::map<uint64_t, CWindowShadow*>& Registry()
{
    // Keyed by the handle's value; a later Create for the same window replaces the entry.
    static std::map<uint64_t, CWindowShadow*> registry;
    return registry;
}

CWindowShadow* FindShadow(platform::WindowHandle window)
{
    const auto it = Registry().find(window.Value());
    return it == Registry().end() ? nullptr : it->second;
}

// The window's outline in the shape the shadow computation takes: one span per window row,
// a region smaller than the window leaving the rows beyond it empty.
std::vector<ShadowSpan> OutlineOf(const std::vector<platform::RowSpan>& rows, int width, int height)
{
    // Each row is clipped to the window's width; a row that ends up empty, or that rows lacks,
    // stays {width, 0}.
    std::vector<ShadowSpan> outline(static_cast<size_t>(std::max(height, 0)), ShadowSpan{width, 0});
    for (size_t y = 0; y < outline.size() && y < rows.size(); ++y) {
        const int start = std::max(rows[y].start, 0), end = std::min(rows[y].end, width);
        if (start < end) outline[y] = ShadowSpan{start, end};
    }
    return outline;
}

platform::PixelImage TopDown(const ShadowBitmap& bitmap)
{
    platform::PixelImage image(bitmap.width, bitmap.height);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) image.At(x, y) = bitmap.At(x, y);
    return image;
}

} // namespace

CWindowShadow::CWindowShadow() = default;

CWindowShadow::~CWindowShadow()
{
    const auto it = Registry().find(m_window.Value());
    // Only an entry still pointing at this object is removed, so another shadow registered for the
    // same window keeps its entry.
    if (it != Registry().end() && it->second == this) Registry().erase(it);
}

bool CWindowShadow::SetupClass(LayeredWindowFactory factory)
{
    if (ShadowClass() || !factory) return false;
    ShadowClass() = std::move(factory);
    return true;
}

bool CWindowShadow::Create(platform::WindowSystem& system, platform::WindowHandle window)
{
    // Fails without a factory, for a window the system does not know, or when this object already
    // has a shadow window.
    if (!ShadowClass() || !system.IsWindow(window) || m_shadowWindow) return false;
    std::unique_ptr<platform::LayeredWindow> shadowWindow = ShadowClass()(system, window);
    if (!shadowWindow) return false;
    m_system = &system;
    m_window = window;
    m_shadowWindow = std::move(shadowWindow);
    Registry()[window.Value()] = this;

    // A hidden window gets only enabled. A minimised or maximised one counts as shown but keeps
    // its shadow hidden. Only a normal visible window shows and draws the shadow now.
    if (!system.IsVisible(window)) {
        m_status = kEnabled;
    } else if (system.IsMinimized(window) || system.IsMaximized(window)) {
        m_status = kEnabled | kParentShown;
    } else {
        m_status = kEnabled | kShadowShown | kParentShown;
        m_shadowWindow->Show();
        Update(window);
    }

    platform::WindowSystem* windows = &system;
    // The replaced procedure is known only after SubclassWindow returns, so it goes into a shared
    // cell the new procedure reads on each call. The procedure captures the window system, not
    // this object, and finds the shadow through the registry, so it keeps working after the shadow
    // is gone.
    auto previous = std::make_shared<platform::WindowProcedure>();
    *previous =
        system.SubclassWindow(window,
                              [windows, previous](platform::WindowHandle w, uint32_t message, platform::WParam wParam,
                                                  platform::LParam lParam) -> platform::LResult {
                                  if (CWindowShadow* shadow = FindShadow(w))
                                      shadow->OnWindowMessage(w, message, wParam, lParam);
                                  if (*previous) return (*previous)(w, message, wParam, lParam);
                                  return windows->DefaultProcedure(w, message, wParam, lParam);
                              });
    m_parentProc = *previous;
    return true;
}

void CWindowShadow::OnWindowMessage(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam)
{
    switch (message) {
    case platform::WM_MOVE:
        if (m_status & kShadowShown) {
            const platform::Rect rect = m_system->GetWindowRect(window);
            const auto [dx, dy] = Origin();
            m_shadowWindow->Move(rect.left + dx, rect.top + dy);
        }
        break;
    case platform::WM_SIZE:
        if (!(m_status & kEnabled)) break;
        if (wParam == platform::SIZE_MAXIMIZED || wParam == platform::SIZE_MINIMIZED) {
            HideShadow();
        } else if (m_status & kParentShown) {
            // lParam holds the width in its low 16 bits and the height in its high 16 bits,
            // compared separately with the last size.
            const uint32_t size = static_cast<uint32_t>(lParam);
            // Shrinking is drawn at once; growing waits for the paint that follows it.
            if ((size & 0xFFFF) <= (m_lastSize & 0xFFFF) && (size >> 16) <= (m_lastSize >> 16)) Update(window);
            else m_updatePending = true;
            if (!(m_status & kShadowShown)) ShowShadow();
        }
        m_lastSize = static_cast<uint32_t>(lParam);
        break;
    case platform::WM_ACTIVATE:
    case platform::WM_EXITSIZEMOVE:
        if (m_status & kShadowShown) Update(window);
        break;
    case platform::WM_PAINT:
        if (m_updatePending) {
            Update(window);
            m_updatePending = false;
        }
        break;
    case platform::WM_SHOWWINDOW:
        if (!(m_status & kEnabled)) break;
        // wParam 0 means hiding. A hidden-to-shown change defers the redraw to the next paint.
        if (wParam == 0) {
            HideShadow();
            m_status &= static_cast<uint8_t>(~kParentShown);
        } else if (!(m_status & kParentShown)) {
            m_updatePending = true;
            ShowShadow();
            m_status |= kParentShown;
        }
        break;
    case platform::WM_DESTROY:
        // With status 0, later moves, sizes and showings do nothing, and Update returns at once
        // without a shadow window.
        m_shadowWindow.reset();
        m_status = 0;
        break;
    case platform::WM_NCDESTROY:
        // Once the entry is gone, the subclass procedure only forwards this window's messages.
        Registry().erase(window.Value());
        m_window = {};
        break;
    default: break;
    }
}

void CWindowShadow::ShowShadow()
{
    if (m_shadowWindow) m_shadowWindow->Show();
    m_status |= kShadowShown;
}

void CWindowShadow::HideShadow()
{
    if (m_shadowWindow) m_shadowWindow->Hide();
    m_status &= static_cast<uint8_t>(~kShadowShown);
}

void CWindowShadow::RedrawIfShown()
{
    if (m_status & kShadowShown) Update(m_window);
}

void CWindowShadow::Update(platform::WindowHandle window)
{
    // Nothing is drawn before Create succeeds, after the window is destroyed, or for a window with
    // no area.
    if (!m_shadowWindow || !m_system) return;
    const platform::Rect rect = m_system->GetWindowRect(window);
    const int width = rect.Width(), height = rect.Height();
    if (width <= 0 || height <= 0) return;
    const platform::PixelImage pixels =
        Render(width, height, OutlineOf(m_system->GetWindowOutline(window), width, height));
    if (pixels.width <= 0 || pixels.height <= 0) return;
    const auto [dx, dy] = Origin();
    const int left = rect.left + dx, top = rect.top + dy;
    m_shadowWindow->Update(platform::Rect{left, top, left + pixels.width, top + pixels.height}, pixels);
}

platform::PixelImage CWindowShadow::Render(int width, int height, const std::vector<ShadowSpan>& outline) const
{
    if (!m_image) return TopDown(ComputeBitmap(width, height, outline));
    // The image form grows the window by the corner margins on each side. A 400 by 300 window with
    // corners 8,8,8,8 gets a 416 by 316 image, placed 8 pixels up and left by Origin.
    const int w = width + m_corner.left + m_corner.right, h = height + m_corner.top + m_corner.bottom;
    if (w <= 0 || h <= 0) return {};
    platform::Canvas canvas(w, h);
    const platform::Rect whole{0, 0, w, h};
    const platform::PixelImage& image = m_image->bitmap;
    const platform::Rect corners{m_corner.left + m_holeOffset.left, m_corner.top + m_holeOffset.top,
                                 m_corner.right + m_holeOffset.right, m_corner.bottom + m_holeOffset.bottom};
    SkinUI::DrawNineGrid(canvas, *m_image, whole, whole, platform::Rect{0, 0, image.width, image.height}, corners,
                         m_image->hasAlpha, 255, true, false, false);
    return canvas.Snapshot();
}

bool CWindowShadow::SetSize(int size)
{
    // An out-of-range value is refused and leaves the parameter as it was; a hidden shadow takes
    // the change at its next Update.
    if (!InRange(size, -20, 20)) return false;
    m_parameters.size = size;
    RedrawIfShown();
    return true;
}

bool CWindowShadow::SetSharpness(int sharpness)
{
    if (!InRange(sharpness, 0, 20)) return false;
    m_parameters.sharpness = sharpness;
    RedrawIfShown();
    return true;
}

bool CWindowShadow::SetDarkness(int darkness)
{
    if (!InRange(darkness, 0, 255)) return false;
    m_parameters.darkness = darkness;
    RedrawIfShown();
    return true;
}

bool CWindowShadow::SetPosition(int x, int y)
{
    if (!InRange(x, -20, 20) || !InRange(y, -20, 20)) return false;
    m_parameters.xOffset = x;
    m_parameters.yOffset = y;
    RedrawIfShown();
    return true;
}

void CWindowShadow::SetColor(uint32_t color)
{
    m_parameters.color = color;
    RedrawIfShown();
}

bool CWindowShadow::SetImage(std::wstring_view image, const platform::Rect& corner, const platform::Rect& holeOffset)
{
    std::unique_ptr<SkinUI::ImageData> decoded = SkinUI::DecodeImage(image, L"", 0);
    if (!decoded) return false;
    m_image = std::move(decoded);
    m_corner = corner;
    m_holeOffset = holeOffset;
    RedrawIfShown();
    return true;
}

std::pair<int, int> CWindowShadow::Origin() const
{
    if (m_image) return {-m_corner.left, -m_corner.top};
    // The computed bitmap is larger by size on each side. Size 0 with offsets 5,5 puts its corner
    // 5 pixels right of and below the window's; size 10 with the same offsets puts it 5 up and
    // left.
    return {m_parameters.xOffset - m_parameters.size, m_parameters.yOffset - m_parameters.size};
}

namespace {

// Four numbers, each followed by one separator character, as in "8,8,8,8"; missing
// or unreadable numbers are 0.
platform::Rect FourNumbers(const std::wstring* text)
{
    int values[4] = {0, 0, 0, 0};
    if (text) {
        std::wstring_view rest = *text;
        for (int& value : values) {
            size_t used = 0;
            const auto number = Decimal(rest, used);
            if (!number || *number < INT32_MIN || *number > INT32_MAX) break;
            value = static_cast<int>(*number);
            // The character after each number is skipped unchecked. A number with no room for
            // another after it ends the loop, as the last "8" of "8,8,8,8" does.
            if (used + 1 >= rest.size()) break;
            rest.remove_prefix(used + 1);
        }
    }
    return platform::Rect{values[0], values[1], values[2], values[3]};
}

} // namespace

bool ConfigureShadow(CWindowShadow& shadow, const WindowAttributeLookup& attribute)
{
    const std::wstring* show = attribute(L"showshadow");
    // Returns true whenever a shadow is asked for, even if every value below is unreadable or
    // refused, since such values are ignored.
    if (!show || !SkinUI::EqualsIgnoreCase(*show, L"true")) return false;
    if (const std::wstring* image = attribute(L"shadowimage"))
        shadow.SetImage(*image, FourNumbers(attribute(L"shadowcorner")), FourNumbers(attribute(L"shadowholeoffset")));
    if (const std::wstring* v = attribute(L"shadowsize"))
        if (const auto n = Int(*v)) shadow.SetSize(*n);
    if (const std::wstring* v = attribute(L"shadowsharpness"))
        if (const auto n = Int(*v)) shadow.SetSharpness(*n);
    if (const std::wstring* v = attribute(L"shadowdarkness"))
        if (const auto n = Int(*v)) shadow.SetDarkness(*n);
    if (const std::wstring* v = attribute(L"shadowposition")) {
        // Two numbers with one separator character between them, as in "1,1".
        size_t used = 0;
        const auto x = Decimal(*v, used);
        if (x && used + 1 < v->size()) {
            // "1,1" reads x as 1 with used 1, skips the comma and reads y from "1"; with nothing
            // after the separator, no position is set.
            const auto y = Int(std::wstring_view(*v).substr(used + 1));
            if (*x >= INT32_MIN && *x <= INT32_MAX && y) shadow.SetPosition(static_cast<int>(*x), *y);
        }
    }
    if (const std::wstring* v = attribute(L"shadowcolor")) {
        std::wstring_view hex = *v;
        // The # is optional, and the hex value keeps red in its lowest byte, so "#0000FF" gives
        // full red.
        if (!hex.empty() && hex.front() == L'#') hex.remove_prefix(1);
        const std::wstring copy(hex);
        wchar_t* end = nullptr;
        const unsigned long color = std::wcstoul(copy.c_str(), &end, 16);
        if (end != copy.c_str()) shadow.SetColor(static_cast<uint32_t>(color));
    }
    return true;
}
