#pragma once
// The base of every element of a window's control tree: rectangle and size limits,
// background colours and image, border, text, flags, the attribute setter through which
// markup reaches a control, the event entry and the paint sequence.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "uilib/ImageDrawInfo.h"
#include "uilib/UIDefs.h"

namespace SkinUI {

class CManagerUI;
using platform::Canvas;

struct TPercentInfo {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

class CControlUI {
public:
    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Event sources; a callback that returns false stops the default handling
    // (on-event and on-paint only).
    std::vector<std::function<bool(CControlUI*)>> OnInit;
    std::vector<std::function<bool(CControlUI*)>> OnDestroy;
    std::vector<std::function<bool(CControlUI*)>> OnSize;
    std::vector<std::function<bool(UIEvent&)>> OnEvent;
    std::vector<std::function<bool(NotifyMsg&)>> OnNotify;
    std::vector<std::function<bool(CControlUI*)>> OnPaint;
    std::vector<std::function<bool(CControlUI*)>> OnPostPaint;

    virtual void Delete();
    virtual ~CControlUI();

    virtual const std::wstring& GetName() const;
    virtual void SetName(std::wstring_view name);
    virtual std::wstring_view GetClass() const;
    virtual void* GetInterface(std::wstring_view name);
    virtual unsigned GetBehaviourFlags() const;
    virtual void* GetNativeWindow() const;
    virtual bool Activate();

    virtual CManagerUI* GetManager() const;
    virtual void SetManager(CManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const;
    virtual CControlUI* GetCover() const;
    virtual void SetCover(CControlUI* cover);

    virtual std::wstring GetText() const;
    virtual void SetText(std::wstring_view text);

    virtual const RECT& GetPos() const;
    virtual RECT GetPosInParent() const;
    virtual RECT GetContentPos() const;
    virtual void SetPos(RECT rc, bool invalidate = true);
    virtual void Move(SIZE offset, bool invalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT padding);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE xy);
    virtual TPercentInfo GetFloatFractions() const;
    virtual void SetFloatFractions(TPercentInfo fractions);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);

    virtual std::wstring GetToolTip() const;
    virtual void SetToolTip(std::wstring_view text);
    virtual void SetToolTipWidth(int width);
    virtual int GetToolTipWidth() const;
    virtual wchar_t GetShortcut() const;
    virtual void SetShortcut(wchar_t ch);
    virtual bool IsContextMenuUsed() const;
    virtual void SetContextMenuUsed(bool used);
    virtual const std::wstring& GetUserData() const;
    virtual void SetUserData(std::wstring_view text);
    virtual uintptr_t GetTag() const;
    virtual void SetTag(uintptr_t tag);

    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetInheritedVisible(bool visible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool enabled = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enabled = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool enabled = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool floating = true);

    virtual CControlUI* FindControl(FindControlProc proc, void* data, unsigned flags);

    virtual void Init();
    virtual void OnInitialize();
    virtual void DispatchEvent(UIEvent& event);
    virtual void HandleEvent(UIEvent& event);

    virtual std::wstring GetAttribute(std::wstring_view name) const;
    virtual void SetAttribute(std::wstring_view name, std::wstring_view value);
    virtual std::wstring GetAttributeText() const;
    virtual void ApplyAttributeText(std::wstring_view text);

    virtual SIZE MeasureSize(SIZE available);

    virtual bool Paint(Canvas& dc, const RECT& paintRect, CControlUI* stopControl);
    virtual bool PaintLayers(Canvas& dc, const RECT& paintRect, CControlUI* stopControl);
    virtual void PaintBkColor(Canvas& dc);
    virtual void PaintBkImage(Canvas& dc);
    virtual void PaintStateImage(Canvas& dc);
    virtual void PaintText(Canvas& dc);
    virtual void PaintBorder(Canvas& dc);
    virtual void PaintOverlay(Canvas& dc);

    // Repaints the item rectangle (as far as the ancestors show it).
    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Marks this control for layout and repaints it.
    void RequestLayout();
    // Asks the parent (or this control without one) for a new layout.
    void RequestParentLayout();

    void AddCustomAttribute(std::wstring_view name, std::wstring_view value);
    const std::wstring* GetCustomAttribute(std::wstring_view name) const;
    const std::wstring& GetVirtualWnd() const { return m_sVirtualWnd; }
    void SetVirtualWnd(std::wstring_view name);

    ARGB GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(ARGB colour);
    ARGB GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(ARGB colour);
    ARGB GetBkColor3() const { return m_dwBackColor3; }
    void SetBkColor3(ARGB colour);
    ARGB GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(ARGB colour);
    ARGB GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(ARGB colour);
    const std::wstring& GetBkImage() const { return m_diBk.sDrawString; }
    void SetBkImage(std::wstring_view drawString);
    RECT GetBorderSize() const { return m_rcBorderSize; }
    void SetBorderSize(RECT sizes);
    void SetBorderSize(int size);
    int GetBorderStyle() const { return m_nBorderStyle; }
    void SetBorderStyle(int style);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE round);
    bool IsColorAdjusted() const { return m_bColorHSL; }
    void SetColorAdjust(bool adjust);
    // A colour as it is painted: the manager's colour adjustment applies when colorhsl is on.
    ARGB GetAdjustColor(ARGB colour) const;

    // The part of the item rectangle being repainted (valid while painting).
    const RECT& GetPaintRect() const { return m_rcPaint; }

protected:
    // Draws one image attribute in the item rectangle; false when it has no image.
    bool DrawImage(Canvas& dc, TDrawInfo& info);
    // The item rectangle clipped by every ancestor; empty when one hides it.
    bool ClipByAncestors(RECT& rc) const;
    void SendNotify(std::wstring_view type, uintptr_t wParam = 0, intptr_t lParam = 0);

    CManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CControlUI* m_pCover = nullptr;
    std::wstring m_sVirtualWnd;
    std::wstring m_sName;
    bool m_bUpdateNeeded = true;
    bool m_bMenuUsed = false;
    RECT m_rcItem;
    RECT m_rcPadding;
    SIZE m_cXY;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax{9999, 9999};
    bool m_bVisible = true;
    bool m_bInheritedVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    TPercentInfo m_piFloatPercent;
    bool m_bInSizeCallbacks = false;
    std::wstring m_sText;
    std::wstring m_sToolTip;
    wchar_t m_chShortcut = 0;
    std::wstring m_sUserData;
    uintptr_t m_pTag = 0;
    ARGB m_dwBackColor = 0;
    ARGB m_dwBackColor2 = 0;
    ARGB m_dwBackColor3 = 0;
    TDrawInfo m_diBk;
    RECT m_rcPaint;
    ARGB m_dwBorderColor = 0;
    ARGB m_dwFocusBorderColor = 0;
    bool m_bColorHSL = false;
    int m_nBorderStyle = 0;
    int m_nTooltipWidth = 300;
    SIZE m_cxyBorderRound;
    RECT m_rcBorderSize;
    std::map<std::wstring, std::wstring, std::less<>> m_mCustomAttrs;
};

} // namespace SkinUI
