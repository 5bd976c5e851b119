#pragma once
// The base of every element of a window's control tree: rectangle and size limits,
// background colours and image, border, text, flags, the attribute setter through which
// markup reaches a control, the event entry and the paint sequence.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "uilib/AttributeTable.h"
#include "uilib/ImageDrawInfo.h"
#include "uilib/UIDefs.h"

namespace SkinUI {

class CControlUI;
class CManagerUI;
using platform::Canvas;

// Destroys a control the way it asks to be destroyed: through its Delete.
struct ControlDeleter {
    void operator()(CControlUI* control) const;
};

// The one owner of a control. Whoever adopts the control takes the handle: a container
// (Add, AddAt), a control taking it as its cover (SetCover), the manager taking it as the
// root (AttachRoot) or for deferred deletion (DeleteLater). A handle dropped on a failure
// path destroys the control exactly once.
template <typename T>
using OwnedControl = std::unique_ptr<T, ControlDeleter>;
using ControlPtr = OwnedControl<CControlUI>;

template <typename T, typename... Args>
OwnedControl<T> MakeControl(Args&&... args)
{
    return OwnedControl<T>(new T(std::forward<Args>(args)...));
}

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

    virtual const std::wstring& GetName() const { return m_sName; }
    virtual void SetName(std::wstring_view name);
    virtual std::wstring_view GetClass() const { return L"Control"; }
    virtual void* GetInterface(std::wstring_view name);
    virtual unsigned GetBehaviourFlags() const { return 0; }
    virtual void* GetNativeWindow() const { return nullptr; }
    virtual bool Activate() { return IsVisible() && IsEnabled(); }

    virtual CManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const { return m_pParent; }
    virtual CControlUI* GetCover() const { return m_pCover.get(); }
    // Replacing the cover destroys the old one.
    virtual void SetCover(ControlPtr cover);

    virtual std::wstring GetText() const { return m_sText; }
    virtual void SetText(std::wstring_view text);

    virtual const RECT& GetPos() const { return m_rcItem; }
    virtual RECT GetPosInParent() const;
    virtual RECT GetContentPos() const { return m_rcItem; }
    virtual void SetPos(RECT rc, bool invalidate = true);
    virtual void Move(SIZE offset, bool invalidate = true);
    virtual int GetWidth() const { return m_rcItem.Width(); }
    virtual int GetHeight() const { return m_rcItem.Height(); }
    virtual int GetX() const { return m_rcItem.left; }
    virtual int GetY() const { return m_rcItem.top; }
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT padding);
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual void SetFixedXY(SIZE xy);
    virtual TPercentInfo GetFloatFractions() const { return m_piFloatPercent; }
    virtual void SetFloatFractions(TPercentInfo fractions);
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const { return m_cxyMin.cx; }
    virtual void SetMinWidth(int cx);
    // Never less than the minimum.
    virtual int GetMaxWidth() const { return std::max(m_cxyMax.cx, m_cxyMin.cx); }
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const { return m_cxyMin.cy; }
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const { return std::max(m_cxyMax.cy, m_cxyMin.cy); }
    virtual void SetMaxHeight(int cy);

    virtual std::wstring GetToolTip() const;
    virtual void SetToolTip(std::wstring_view text);
    virtual void SetToolTipWidth(int width) { m_nTooltipWidth = width; }
    virtual int GetToolTipWidth() const { return m_nTooltipWidth; }
    virtual wchar_t GetShortcut() const { return m_chShortcut; }
    virtual void SetShortcut(wchar_t ch) { m_chShortcut = ch; }
    virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
    virtual void SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
    virtual const std::wstring& GetUserData() const { return m_sUserData; }
    virtual void SetUserData(std::wstring_view text) { m_sUserData = text; }
    virtual uintptr_t GetTag() const { return m_pTag; }
    virtual void SetTag(uintptr_t tag) { m_pTag = tag; }

    virtual bool IsVisible() const { return m_bVisible && m_bInheritedVisible; }
    virtual void SetVisible(bool visible = true);
    virtual void SetInheritedVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool floating = true);

    virtual CControlUI* FindControl(FindControlProc proc, void* data, unsigned flags);

    virtual void Init();
    virtual void OnInitialize() {}
    virtual void DispatchEvent(UIEvent& event);
    virtual void HandleEvent(UIEvent& event);

    // The rules of Attributes(); a name no rule takes becomes a custom attribute.
    virtual void SetAttribute(std::wstring_view name, std::wstring_view value);
    virtual void ApplyAttributeText(std::wstring_view text);

    virtual SIZE MeasureSize(SIZE /*available*/) { return m_cxyFixed; }

    virtual bool Paint(Canvas& dc, const RECT& paintRect, CControlUI* stopControl);
    virtual bool PaintLayers(Canvas& dc, const RECT& paintRect, CControlUI* stopControl);
    // Controls that act on a key (buttons, check boxes, options, links) show a mark while
    // they hold the keyboard focus.
    virtual bool HasFocusMark() const { return false; }
    void PaintFocusMark(Canvas& dc);
    virtual void PaintBkColor(Canvas& dc);
    virtual void PaintBkImage(Canvas& dc);
    virtual void PaintStateImage(Canvas&) {}
    virtual void PaintText(Canvas&) {}
    virtual void PaintBorder(Canvas& dc);
    virtual void PaintOverlay(Canvas& dc);

    // The attributes every control takes.
    static const AttributeTable<CControlUI>& Attributes();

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

    // The part of the item rectangle being repainted (valid while painting).
    const RECT& GetPaintRect() const { return m_rcPaint; }

protected:
    // What every SetAttribute does with its class's table.
    template <typename Owner>
    static void ApplyAttribute(const AttributeTable<Owner>& table, Owner& owner, std::wstring_view name,
                               std::wstring_view value)
    {
        if (!table.Apply(owner, Attribute{name, value})) owner.AddCustomAttribute(name, value);
    }

    // Draws one image attribute in the item rectangle; false when it has no image.
    bool DrawImage(Canvas& dc, TDrawInfo& info);
    // The item rectangle clipped by every ancestor; empty when one hides it.
    bool ClipByAncestors(RECT& rc) const;
    // For the setters of what only changes the look: an unchanged value does nothing, a new
    // one is stored and repainted. True when the value changed.
    template <typename Field, typename Value>
    bool SetAndInvalidate(Field& field, const Value& value)
    {
        if (field == value) return false;
        field = value;
        Invalidate();
        return true;
    }
    // The same for the draw string of an image attribute; the image is resolved when painted.
    void ReplaceImage(TDrawInfo& info, std::wstring_view drawString);
    // colorhsl: logged when a skin turns it on, since no colour adjustment exists to apply.
    void RefuseColorAdjust(std::wstring_view value) const;
    void SendNotify(std::wstring_view type, uintptr_t wParam = 0, intptr_t lParam = 0);
    // A control that takes no mouse input leaves its mouse events to its parent. True when
    // the event was one of those.
    bool PassMouseEventToParent(UIEvent& event);

    CManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    ControlPtr m_pCover;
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
    int m_nBorderStyle = 0;
    int m_nTooltipWidth = 300;
    SIZE m_cxyBorderRound;
    RECT m_rcBorderSize;
    std::map<std::wstring, std::wstring, std::less<>> m_mCustomAttrs;
};

inline void ControlDeleter::operator()(CControlUI* control) const
{
    control->Delete();
}

} // namespace SkinUI
