#pragma once
// The popup list of a combo box: a borderless window owned by the combo's window, placed
// under the combo, painting the items' texts itself and scrolling when they do not fit. It
// ends on a choice, on Escape, or when it loses the keyboard (a click elsewhere).

#include <vector>

#include "platform/window/WindowHandle.h"
#include "platform/window/WindowMessages.h"
#include "uilib/UIDefs.h"

namespace platform {
class WindowSystem;
class Canvas;
} // namespace platform

namespace SkinUI {

class CComboUI;

class CComboWnd {
public:
    CComboWnd(platform::WindowSystem& system, CComboUI& combo);
    ~CComboWnd();
    CComboWnd(const CComboWnd&) = delete;
    CComboWnd& operator=(const CComboWnd&) = delete;

    // Creates and shows the list under the combo with the keyboard; false when it could not.
    bool Open();
    platform::WindowHandle GetHWND() const { return m_hWnd; }
    // The item under the pointer or the arrow keys (-1: none), and the first one shown.
    int GetHotItem() const { return m_hot; }
    int GetFirstVisible() const { return m_first; }
    int VisibleRows() const;

private:
    platform::LResult Procedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam);
    void Paint();
    int ItemAt(int y) const;
    void SetHot(int index);
    void ScrollTo(int first);
    // Ends the list (chosen -1: nothing chosen); this object is gone afterwards.
    void End(int chosen);

    platform::WindowSystem& m_system;
    CComboUI& m_combo;
    platform::WindowHandle m_hWnd;
    int m_count = 0;
    int m_hot = -1;
    int m_first = 0;
    bool m_ending = false;
};

} // namespace SkinUI
