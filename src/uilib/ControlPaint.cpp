/*
 * Paint checks the stop control, the dirty rectangle and the OnPaint callbacks, then PaintLayers
 * draws the layers. The focus mark and the cover are drawn on top after that. m_rcPaint, set by
 * Paint, limits what an opaque background fills. A false result means the stop control was
 * reached, and callers stop painting.
 */
#include "uilib/ControlUI.h"

#include "uilib/ManagerUI.h"
#include "uilib/Render.h"

// The paint sequence of every control: background colour, background image, state image,
// text, border, then the cover on top.

namespace SkinUI {

bool CControlUI::Paint(Canvas& dc, const RECT& paintRect, CControlUI* stopControl)
{
    // Reaching stopControl returns false before drawing it, so what was painted earlier stays and
    // nothing from here on is drawn.
    if (stopControl == this) return false;
    if (!IntersectRects(m_rcPaint, paintRect, m_rcItem)) return true;
    // A callback that answers false skips this control entirely but still returns true, so its
    // siblings go on painting.
    for (auto& callback : OnPaint)
        if (!callback(this)) return true;
    if (!PaintLayers(dc, m_rcPaint, stopControl)) return false;
    // The mark appears only on the focused control, and only while the manager shows focus.
    if (HasFocusMark() && m_pManager && m_pManager->IsFocusVisible() && m_pManager->GetFocus() == this)
        PaintFocusMark(dc);
    if (m_pCover && m_pCover->IsVisible()) m_pCover->Paint(dc, m_rcPaint, nullptr);
    return true;
}

bool CControlUI::PaintLayers(Canvas& dc, const RECT&, CControlUI*)
{
    const bool rounded = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
    if (rounded) dc.PushRoundClip(m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy);
    PaintBkColor(dc);
    PaintBkImage(dc);
    PaintStateImage(dc);
    PaintText(dc);
    PaintBorder(dc);
    if (rounded) dc.PopClip();
    return true;
}

void CControlUI::PaintBkColor(Canvas& dc)
{
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 == 0) {
        // An opaque colour fills only the dirty part; a translucent one fills the whole item.
        if ((m_dwBackColor >> 24) == 0xFF) FillColor(dc, m_rcPaint, m_dwBackColor);
        else FillColor(dc, m_rcItem, m_dwBackColor);
        return;
    }
    if (m_dwBackColor3 == 0) {
        FillGradient(dc, m_rcItem, m_dwBackColor, m_dwBackColor2, true, 16);
        return;
    }
    // Three colours split the item at its middle. For example, top 10 and bottom 51 give halves
    // from 10 to 30 and from 30 to 51, each an 8-step gradient.
    RECT upper = m_rcItem;
    upper.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
    FillGradient(dc, upper, m_dwBackColor, m_dwBackColor2, true, 8);
    RECT lower = m_rcItem;
    lower.top = upper.bottom;
    FillGradient(dc, lower, m_dwBackColor2, m_dwBackColor3, true, 8);
}

void CControlUI::PaintBkImage(Canvas& dc)
{
    if (m_diBk.sDrawString.empty()) return;
    DrawImage(dc, m_diBk);
}

void CControlUI::PaintBorder(Canvas& dc)
{
    const RECT& b = m_rcBorderSize;
    if (b.left <= 0 && b.top <= 0 && b.right <= 0 && b.bottom <= 0) return;
    if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;
    // The focus colour is used only while the control is focused and the colour is set. A rounded
    // border uses the left width alone.
    const ARGB colour = (IsFocused() && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (colour == 0) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        StrokeRoundRect(dc, m_rcItem, b.left, m_cxyBorderRound.cx, m_cxyBorderRound.cy, colour, m_nBorderStyle);
        return;
    }
    // Equal widths draw one rectangle. Otherwise each side with a positive width gets a line, and
    // the right and bottom lines are pulled in by their own width.
    if (b.left == b.top && b.left == b.right && b.left == b.bottom) {
        StrokeRect(dc, m_rcItem, b.left, colour, m_nBorderStyle);
        return;
    }
    const RECT& r = m_rcItem;
    if (b.left > 0) StrokeLine(dc, RECT{r.left, r.top, r.left, r.bottom}, b.left, colour, m_nBorderStyle);
    if (b.top > 0) StrokeLine(dc, RECT{r.left, r.top, r.right, r.top}, b.top, colour, m_nBorderStyle);
    if (b.right > 0)
        StrokeLine(dc, RECT{r.right - b.right, r.top, r.right - b.right, r.bottom}, b.right, colour, m_nBorderStyle);
    if (b.bottom > 0)
        StrokeLine(dc, RECT{r.left, r.bottom - b.bottom, r.right, r.bottom - b.bottom}, b.bottom, colour,
                   m_nBorderStyle);
}

void CControlUI::PaintFocusMark(Canvas& dc)
{
    // Two rings, dark outside and white inside: one of them stands out on any skin colour,
    // the light dialogs and the brand-blue main window alike.
    constexpr ARGB kOuter = 0xFF1D4ED8;
    constexpr ARGB kInner = 0xFFFFFFFF;
    const RECT& r = m_rcItem;
    // An item under 6 pixels wide or high gets no mark.
    if (r.Width() < 6 || r.Height() < 6) return;
    StrokeRoundRect(dc, RECT{r.left, r.top, r.right, r.bottom}, 1, 6, 6, kOuter, platform::PenStyle::Solid);
    StrokeRoundRect(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 1, 5, 5, kInner,
                    platform::PenStyle::Solid);
}

void CControlUI::PaintOverlay(Canvas&)
{
    for (auto& callback : OnPostPaint) callback(this);
}

bool CControlUI::DrawImage(Canvas& dc, TDrawInfo& info)
{
    return DrawImageSpec(&dc, m_pManager, m_rcItem, m_rcPaint, info);
}

} // namespace SkinUI
