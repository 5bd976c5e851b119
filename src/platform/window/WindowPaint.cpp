// Invalid areas, WM_PAINT and the canvas over a window's pixels.

#include <SDL2/SDL.h>

#include "platform/window/WindowSystemImpl.h"

namespace platform {
using namespace window_internal;

// --- painting ---------------------------------------------------------------------------

bool WindowSystem::InvalidateRect(WindowHandle window, const std::optional<Rect>& rect)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    const Rect client{0, 0, state->rect.Width(), state->rect.Height()};
    Rect area;
    // The area is clipped to the client; one wholly outside it still reports success but marks
    // nothing.
    if (!IntersectRects(area, rect ? *rect : client, client)) return true;
    // All invalidations collapse into one bounding rectangle, so two small distant areas repaint
    // everything between them.
    state->invalid = UnionRects(state->invalid, area);
    return true;
}

bool WindowSystem::ValidateRect(WindowHandle window)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    state->invalid = Rect{};
    return true;
}

Rect WindowSystem::GetUpdateRect(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    if (!state) return Rect{};
    // During a paint the invalid area has already been moved into paintRect and cleared, so this
    // answers with what the current paint covers.
    return state->inPaint ? state->paintRect : state->invalid;
}

bool WindowSystem::UpdateWindow(WindowHandle window)
{
    const WindowState* state = impl_->Find(window);
    if (!state) return false;
    // Paints at once through SendMessage instead of waiting for the loop to offer WM_PAINT.
    if (state->visible && !state->invalid.IsEmpty()) SendMessage(window, WM_PAINT, 0, 0);
    return true;
}

PaintScope WindowSystem::BeginPaint(WindowHandle window)
{
    WindowState* state = impl_->Find(window);
    if (!state) return PaintScope(impl_.get(), window, nullptr, Rect{});
    Rect update = state->paintRect;
    // Outside a WM_PAINT delivered by SendMessage, BeginPaint takes and clears the invalid area
    // itself.
    if (!state->inPaint) {
        IntersectRects(update, state->invalid, Rect{0, 0, state->rect.Width(), state->rect.Height()});
        state->invalid = Rect{};
    }
    SDL_Surface* surface = SDL_GetWindowSurface(state->sdl);
    // Only a 32-bit surface is drawn on; otherwise the scope is empty and its destructor does
    // nothing.
    if (!surface || surface->format->BytesPerPixel != 4) return PaintScope(impl_.get(), window, nullptr, Rect{});
    Rect surfaceRect{0, 0, surface->w, surface->h};
    IntersectRects(update, update, surfaceRect);
    auto canvas =
        std::make_unique<Canvas>(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
    return PaintScope(impl_.get(), window, std::move(canvas), update);
}

PixelImage WindowSystem::Snapshot(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    if (!state) return {};
    SDL_Surface* surface = SDL_GetWindowSurface(state->sdl);
    if (!surface || surface->format->BytesPerPixel != 4) return {};
    PixelImage image(surface->w, surface->h);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                              static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
        // The snapshot is fully opaque whatever the surface's top byte holds.
        for (int x = 0; x < surface->w; ++x) image.At(x, y) = 0xFF000000u | (row[x] & 0x00FFFFFFu);
    }
    return image;
}

void WindowSystem::SetPresentListener(std::function<void(WindowHandle, const std::vector<Rect>&)> listener)
{
    impl_->presentListener = std::move(listener);
}

PaintScope::PaintScope(WindowSystem::Impl* impl, WindowHandle window, std::unique_ptr<Canvas> canvas, Rect update)
    : impl_(impl),
      window_(window),
      canvas_(std::move(canvas)),
      update_(update)
{
    if (canvas_) clip_ = std::make_unique<ClipScope>(*canvas_, update_);
}

PaintScope::PaintScope(PaintScope&& other) noexcept
    : impl_(other.impl_),
      window_(other.window_),
      canvas_(std::move(other.canvas_)),
      clip_(std::move(other.clip_)),
      update_(other.update_)
{
}

PaintScope::~PaintScope()
{
    if (!canvas_) return;
    // The clip refers to the canvas, so it goes first.
    clip_.reset();
    canvas_.reset(); // flushes the drawing into the window's pixels
    const WindowState* state = impl_->Find(window_);
    if (!state || update_.IsEmpty()) return;
    const SDL_Rect rect{update_.left, update_.top, update_.Width(), update_.Height()};
    // Only the update rectangle is pushed to the screen, and the listener hears of that same
    // rectangle.
    SDL_UpdateWindowSurfaceRects(state->sdl, &rect, 1);
    if (impl_->presentListener) impl_->presentListener(window_, {update_});
}

} // namespace platform
