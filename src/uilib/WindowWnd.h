#pragma once
// A thin owner of one native window: creates it with this object as its procedure, runs a
// modal loop over it, centres and closes it. Derived windows handle messages in
// HandleMessage and leave the rest to the default procedure.

#include <string>
#include <string_view>

#include "platform/canvas/PixelImage.h"
#include "platform/window/WindowHandle.h"
#include "platform/window/WindowMessages.h"

namespace platform {
class WindowSystem;
}

namespace SkinUI {

class CWindowWnd {
public:
    explicit CWindowWnd(platform::WindowSystem& system) : m_system(system) {}
    // Destroys a window still open (its messages reach this class's handling only).
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    platform::WindowHandle GetHWND() const { return m_hWnd; }
    platform::WindowSystem& GetSystem() const { return m_system; }

    virtual std::wstring_view GetWindowClassName() const = 0;
    virtual std::wstring_view GetSuperClassName() const { return {}; }
    virtual unsigned GetClassStyle() const { return 0; }

    struct CreateOptions {
        bool visible = false;
        bool resizable = true;
        bool toolWindow = false;
    };
    // Null when the window could not be made (or WM_CREATE refused it).
    platform::WindowHandle Create(platform::WindowHandle owner, std::wstring_view title, int x, int y, int cx, int cy,
                                  CreateOptions options);
    platform::WindowHandle Create(platform::WindowHandle owner, std::wstring_view title, int x = 0, int y = 0,
                                  int cx = 0, int cy = 0)
    {
        return Create(owner, title, x, y, cx, cy, CreateOptions{});
    }
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Shows the window, disables its owner and runs the messages of every window until this
    // one is gone; the result is what Close was given (-1 when it ended without a close).
    int ShowModal();
    // Posts WM_CLOSE with the result.
    void Close(int result = 0);
    void CenterWindow();
    void SetIcon(const platform::PixelImage& icon);
    platform::LResult SendMessage(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0);
    bool PostMessage(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0);

protected:
    virtual platform::LResult HandleMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam);
    // After WM_NCDESTROY; the handle is already null. A window may delete itself here.
    virtual void OnWindowDestroyed(platform::WindowHandle) {}
    // Destroys the native window now, while the derived object is still whole.
    void DestroyNativeWindow();

    platform::WindowSystem& m_system;
    platform::WindowHandle m_hWnd;

private:
    platform::LResult Procedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam);
};

} // namespace SkinUI
