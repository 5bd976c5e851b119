/*
 * Implements the popup list that CComboUI opens: an owned tool window placed below the combo, or
 * above it when the screen ends, that tracks a hot row and the first visible row. It paints the
 * rows from the combo's ComboListStyle and ItemText. The window procedure turns mouse, wheel, key
 * and focus-loss messages into hot-row moves, scrolling or End. End hands the result to the combo,
 * which destroys this object inside that call; m_ending blocks a second End, including one from
 * messages sent while the destructor destroys the window. m_count is read once in Open.
 */
#include "uilib/ComboWnd.h"

#include <algorithm>

#include "platform/window/WindowSystem.h"
#include "uilib/ComboUI.h"
#include "uilib/ManagerUI.h"

namespace SkinUI {

using namespace platform;

namespace {
constexpr int kBorder = 1;
constexpr int kScrollBarWidth = 4;
constexpr int kWheelRows = 3;
} // namespace

CComboWnd::CComboWnd(WindowSystem& system, CComboUI& combo) : m_system(system), m_combo(combo) {}

CComboWnd::~CComboWnd()
{
    // Set before DestroyWindow so a focus-loss message during destruction does not call End on a
    // dying object.
    m_ending = true;
    if (m_system.IsWindow(m_hWnd)) m_system.DestroyWindow(m_hWnd);
}

int CComboWnd::VisibleRows() const
{
    const ComboListStyle& style = m_combo.GetListStyle();
    // Read from the live window, so it is meaningful only after CreateWindow; e.g. client height
    // 242 leaves 240, which at 24 per row gives 10 rows, and never fewer than 1.
    const int height = m_system.GetClientRect(m_hWnd).Height() - 2 * kBorder;
    return std::max(1, height / std::max(1, style.itemHeight));
}

bool CComboWnd::Open()
{
    CManagerUI* manager = m_combo.GetManager();
    m_count = m_combo.GetCount();
    if (!manager || m_count == 0) return false;
    const ComboListStyle& style = m_combo.GetListStyle();
    const RECT owner = m_system.GetWindowRect(manager->GetHandle());
    const RECT item = m_combo.GetPos();
    const int rowsHeight = style.itemHeight * m_count;
    // The cap is rounded down to whole rows: with item height 24 and maxHeight 250, 3 items give
    // 72 + 2 = 74 and 20 items give 240 + 2 = 242; a maxHeight below one row still allows one.
    const int height =
        std::min(rowsHeight, std::max(style.itemHeight, style.maxHeight / style.itemHeight * style.itemHeight)) +
        2 * kBorder;
    // The combo's rectangle is offset by the owner window's screen rectangle to place the list
    // just under it.
    int top = owner.top + item.bottom;
    // Above the combo when the work area ends below it.
    const RECT work = m_system.GetWorkArea(manager->GetHandle());
    // Flips above only when the list also fits there; if neither side fits it stays below, and an
    // empty work area skips the test.
    if (!work.IsEmpty() && top + height > work.bottom && owner.top + item.top - height >= work.top)
        top = owner.top + item.top - height;

    WindowCreateParams params;
    params.owner = manager->GetHandle();
    params.title = L"ComboList";
    params.x = owner.left + item.left;
    params.y = top;
    // At least as wide as the combo, the style's width and 40 px.
    params.width = std::max({item.Width(), style.width, 40});
    params.height = height;
    params.resizable = false;
    params.toolWindow = true;
    params.doubleClicks = false;
    // The procedure captures this, which holds because the destructor destroys the window.
    params.procedure = [this](WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
        return Procedure(window, message, wParam, lParam);
    };
    m_hWnd = m_system.CreateWindow(params);
    if (m_hWnd.IsNull()) return false;
    m_hot = m_combo.GetCurSel();
    m_first = 0;
    m_system.ShowWindow(m_hWnd, SW_SHOW); // takes the keyboard
    // Centres the current item: with 10 visible rows and selection 15, the first row becomes 10,
    // then ScrollTo clamps it.
    if (m_hot >= 0) ScrollTo(m_hot - VisibleRows() / 2);
    return true;
}

int CComboWnd::ItemAt(int y) const
{
    // E.g. item height 24 and y 50 give row 49 / 24 = 2; y above the border, rows past the visible
    // ones or past the last item give -1.
    const int row = (y - kBorder) / std::max(1, m_combo.GetListStyle().itemHeight);
    if (y < kBorder || row >= VisibleRows()) return -1;
    const int index = m_first + row;
    return index < m_count ? index : -1;
}

void CComboWnd::ScrollTo(int first)
{
    // Keeps the last page full: 20 items and 10 rows allow a first row of 0 to 10.
    const int clamped = std::clamp(first, 0, std::max(0, m_count - VisibleRows()));
    if (clamped == m_first) return;
    m_first = clamped;
    m_system.InvalidateRect(m_hWnd);
}

void CComboWnd::SetHot(int index)
{
    if (index < 0 || index >= m_count) return;
    if (index != m_hot) {
        m_hot = index;
        m_system.InvalidateRect(m_hWnd);
    }
    // The hot item is always in sight.
    if (m_hot < m_first) ScrollTo(m_hot);
    else if (m_hot >= m_first + VisibleRows()) ScrollTo(m_hot - VisibleRows() + 1);
}

void CComboWnd::End(int chosen)
{
    if (m_ending) return;
    m_ending = true;
    // Nothing may touch members after this call; each caller returns at once.
    m_combo.OnDropDownEnded(chosen); // destroys this object
}

LResult CComboWnd::Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_MOUSEMOVE: {
        const int index = ItemAt(YFromLParam(lParam));
        // Moving over the empty space under the last row keeps the previous hot item.
        if (index >= 0 && index != m_hot) {
            m_hot = index;
            m_system.InvalidateRect(window);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int index = ItemAt(YFromLParam(lParam));
        if (index >= 0) End(index);
        return 0;
    }
    // One notch of WHEEL_DELTA scrolls 3 rows, towards the top for a positive delta; integer
    // division drops partial notches.
    case WM_MOUSEWHEEL: ScrollTo(m_first - WheelDeltaFromWParam(wParam) / WHEEL_DELTA * kWheelRows); return 0;
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam)) {
        case VK_UP: SetHot(std::max(0, m_hot - 1)); break;
        // Down with no hot item starts at item 0.
        case VK_DOWN: SetHot(m_hot < 0 ? 0 : std::min(m_count - 1, m_hot + 1)); break;
        case VK_PRIOR: SetHot(std::max(0, m_hot - VisibleRows())); break;
        // Page Down with no hot item counts from item 0.
        case VK_NEXT: SetHot(std::min(m_count - 1, std::max(0, m_hot) + VisibleRows())); break;
        case VK_HOME: SetHot(0); break;
        case VK_END: SetHot(m_count - 1); break;
        case VK_RETURN:
        // With no hot item this ends with -1, the same as Escape.
        case VK_SPACE: End(m_hot); break;
        case VK_ESCAPE:
        case VK_TAB: End(-1); break;
        default: break;
        }
        return 0;
    case WM_KILLFOCUS:
        // A click elsewhere (or another window) ends the list without a choice.
        End(-1);
        return 0;
    default: return m_system.DefaultProcedure(window, message, wParam, lParam);
    }
}

void CComboWnd::Paint()
{
    PaintScope paint = m_system.BeginPaint(m_hWnd);
    if (!paint.IsValid()) return;
    Canvas& canvas = paint.GetCanvas();
    const ComboListStyle& style = m_combo.GetListStyle();
    const RECT client = m_system.GetClientRect(m_hWnd);
    canvas.FillRect(client, style.background);
    const CManagerUI* manager = m_combo.GetManager();
    const int rows = VisibleRows();
    // When the list scrolls, each row is shortened to leave room for the thumb.
    const bool scrolls = m_count > rows;
    for (int row = 0; row < rows && m_first + row < m_count; ++row) {
        const int index = m_first + row;
        const RECT rc{kBorder, kBorder + row * style.itemHeight,
                      client.right - kBorder - (scrolls ? kScrollBarWidth + 2 : 0),
                      kBorder + (row + 1) * style.itemHeight};
        const bool selected = index == m_combo.GetCurSel();
        ARGB text = style.text;
        // The hot row gets the selected colours if it is also current, otherwise the hot
        // background.
        if (index == m_hot) {
            canvas.FillRect(rc, selected ? style.selectedBackground : style.hotBackground);
            if (selected) text = style.selectedText;
        } else if (selected) {
            // The current item keeps a lighter mark while another one is hot.
            canvas.FillRect(rc, style.hotBackground);
        }
        const RECT textRect{rc.left + style.textPadding.left, rc.top + style.textPadding.top,
                            rc.right - style.textPadding.right, rc.bottom - style.textPadding.bottom};
        if (manager)
            canvas.DrawText(manager->FindFont(style.font), m_combo.ItemText(index), textRect, text,
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    if (scrolls) {
        // A thin thumb shows where in the list the rows are.
        const int track = client.Height() - 2 * kBorder - 4;
        // E.g. client height 242 gives a track of 236; 10 of 20 rows give a thumb of 118 px, at
        // least 12, and first row 10 moves it the full 118 px down.
        const int thumb = std::max(12, track * rows / m_count);
        const int offset = (track - thumb) * m_first / std::max(1, m_count - rows);
        const int left = client.right - kBorder - kScrollBarWidth - 1;
        canvas.FillRect(RECT{left, kBorder + 2 + offset, left + kScrollBarWidth, kBorder + 2 + offset + thumb},
                        0xFFC3CCD9);
    }
    // The border is stroked last, over the rows' edges.
    canvas.StrokeRect(client, kBorder, style.border, PenStyle::Solid);
}

} // namespace SkinUI
