#pragma once
// The tracking tooltip of a skinned window: a small window of the display server's tooltip
// kind near the pointer, showing a control's "tooltip" text. It never takes the keyboard.

#include <string>

#include "platform/window/WindowHandle.h"
#include "uilib/UIDefs.h"

namespace platform {
class WindowSystem;
}

namespace SkinUI {

class CManagerUI;

class CToolTipWnd {
public:
    explicit CToolTipWnd(CManagerUI& manager);
    ~CToolTipWnd();
    CToolTipWnd(const CToolTipWnd&) = delete;
    CToolTipWnd& operator=(const CToolTipWnd&) = delete;

    // Shows the text below the pointer (screen coordinates), kept on the work area.
    void Show(const std::wstring& text, POINT pointer);
    void Hide();
    bool IsShown() const;
    const std::wstring& GetText() const { return m_text; }
    platform::WindowHandle GetHWND() const { return m_hWnd; }

private:
    void Paint();

    CManagerUI& m_manager;
    platform::WindowHandle m_hWnd;
    std::wstring m_text;
};

} // namespace SkinUI
