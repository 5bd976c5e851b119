#pragma once
// One per window: owns the control tree's root, the window's fonts, images and default
// attribute lists, the name index and option groups; records what needs painting and
// laying out, and paints the tree into a canvas.

#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/window/WindowMessages.h"
#include "uilib/AttributeTable.h"
#include "uilib/ControlTreeObserver.h"
#include "uilib/ControlUI.h"
#include "uilib/ResourceTables.h"
#include "uilib/UIDefs.h"
#include "uilib/WindowHost.h"

namespace SkinUI {

class CManagerUI {
public:
    CManagerUI();
    ~CManagerUI();
    CManagerUI(const CManagerUI&) = delete;
    CManagerUI& operator=(const CManagerUI&) = delete;

    // Binds the manager to its window.
    void Init(IWindowHost* window, std::wstring_view name = L"");
    // Binds the manager to a native window: input, timers and painting come from its messages.
    void Init(platform::WindowSystem& system, platform::WindowHandle window, std::wstring_view name = L"");
    platform::WindowSystem* GetSystem() const { return m_pWindow ? m_pWindow->GetSystem() : nullptr; }
    platform::WindowHandle GetHandle() const { return m_pWindow ? m_pWindow->GetHandle() : platform::WindowHandle{}; }
    IWindowHost* GetWindow() const { return m_pWindow; }
    const std::wstring& GetName() const { return m_sName; }
    RECT GetClientRect() const;

    // The tree. The manager owns the root and deletes it with itself.
    bool AttachRoot(ControlPtr root);
    CControlUI* GetRoot() const { return m_pRoot.get(); }
    // Binds a control and its subtree under parent, initialises it and indexes its names.
    void BindControl(CControlUI* control, CControlUI* parent);
    // Called by every control's destructor: the manager stops referring to it.
    void ForgetControl(CControlUI* control);
    // One observer of the tree (or none); not owned.
    void SetTreeObserver(IControlTreeObserver* observer) { m_pTreeObserver = observer; }
    void RenameControl(CControlUI* control, std::wstring_view oldName, std::wstring_view newName);
    CControlUI* FindControl(std::wstring_view name) const;
    CControlUI* FindControl(POINT pt) const;
    // Deletes the control at the next clean-up instead of now.
    void DeleteLater(ControlPtr control);
    void ProcessDeferredCleanup();
    // A control destroyed while one of this window's messages is being handled may still be
    // on the call stack (a button removed by its own "click"): it is kept until the handling
    // is over. True when the manager took the control.
    bool DeferDeletion(CControlUI* control);

    // Painting and layout.
    void Invalidate(const RECT& rc);
    void Invalidate();
    const RECT& GetDirtyRect() const { return m_rcDirty; }
    void RequestLayout();
    bool IsLayoutPending() const { return m_bUpdateNeeded; }
    // Lays the tree out when a layout is pending, paints the update rectangle into the canvas
    // (client coordinates) and forgets that part of the dirty rectangle.
    void Paint(platform::Canvas& canvas, const RECT& update);
    // Paints the recorded dirty rectangle.
    void PaintDirty(platform::Canvas& canvas);
    void AddOverlayPainter(CControlUI* control);
    void RemoveOverlayPainter(CControlUI* control);

    // Focus and notifications.
    CControlUI* GetFocus() const { return m_pFocus; }
    // With focusWindow the native window takes the keyboard too.
    void SetFocus(CControlUI* control, bool focusWindow = false);
    // Focuses the next (or previous) control that takes tab focus; after a pending layout
    // when one is pending.
    bool MoveTabFocus(bool forward = true);
    // Focuses the control again once the pending layout has placed it.
    void RequestTabFocus(CControlUI* control);
    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    // Synchronous: to the sender's callbacks and every notifier now. Asynchronous: queued and
    // delivered from WM_ASYNC_NOTIFY; without allowRepeat a queued one of the same sender and
    // type is updated instead of queued again.
    void DispatchNotification(CControlUI* control, std::wstring_view type, uintptr_t wParam = 0, intptr_t lParam = 0,
                              bool async = false, bool allowRepeat = true);
    void SetUsesVirtualWindows(bool used) { m_bUsedVirtualWnd = used; }
    POINT GetMousePos() const { return m_ptLastMousePos; }

    // Message filters: pre-message filters run from the loop (TranslateMessage), message
    // filters from MessageHandler; the first that sets handled ends the message's way.
    void AddLoopFilter(IMessageFilterUI* filter);
    void RemoveLoopFilter(IMessageFilterUI* filter);
    void AddWindowFilter(IMessageFilterUI* filter);
    void RemoveWindowFilter(IMessageFilterUI* filter);
    void AddAcceleratorFilter(ITranslateAccelerator* filter);
    void RemoveAcceleratorFilter(ITranslateAccelerator* filter);

    // Control timers: "timer" reaches the control with wParam = key.
    bool SetTimer(CControlUI* control, unsigned key, uint32_t elapseMs);
    bool KillTimer(CControlUI* control, unsigned key);
    void KillTimer(CControlUI* control);
    void KillAllTimers();

    // Mouse capture of the native window, for the pressed control.
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }
    CControlUI* GetHoveredControl() const { return m_pEventHover; }
    CControlUI* GetPressedControl() const { return m_pEventClick; }
    // A control that keeps wanting a mouse-leave after the pointer left it for a child.
    void WatchMouseLeave(CControlUI* control);
    void UnwatchMouseLeave(CControlUI* control);

    // The window's messages turned into control events; true when handled, with `result`.
    bool MessageHandler(uint32_t message, platform::WParam wParam, platform::LParam lParam, platform::LResult& result);
    // For the message loop: the accelerator and pre-message filters of the message's window,
    // Tab focus and shortcuts. True when the message was consumed.
    static bool TranslateMessage(const platform::Message& message);

    // Option groups.
    void JoinOptionGroup(std::wstring_view group, CControlUI* option);
    void LeaveOptionGroup(std::wstring_view group, CControlUI* option);
    std::span<CControlUI* const> GetOptionGroupMembers(std::wstring_view group) const;

    // Window attributes from the markup's root element.
    void SetWindowAttribute(std::wstring_view name, std::wstring_view value);
    // The attributes of the markup's root Window element, names compared without case.
    static const AttributeTable<CManagerUI>& WindowAttributes();
    const std::wstring* GetWindowCustomAttribute(std::wstring_view name) const;
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    RECT GetSizeBox() const { return m_rcSizeBox; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    bool IsShowDirty() const { return m_bShowDirty; }
    bool IsNoActivate() const { return m_bNoActivate; }
    int GetOpacity() const { return m_nOpacity; }
    int GetLayeredOpacity() const { return m_nLayeredOpacity; }
    const std::wstring& GetLayeredImage() const { return m_sLayeredImage; }
    bool IsLayered() const { return m_bLayered; }

    ARGB GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    ARGB GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    ARGB GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
    ARGB GetDefaultLinkHoverFontColor() const { return m_dwDefaultLinkHoverFontColor; }
    ARGB GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }

    // Fonts: by decimal id, the window's table first, then the shared one.
    const TFontInfo* AddFontEntry(int id, std::wstring_view face, int size, bool bold, bool underline, bool italic,
                                  bool shared = false);
    const TFontInfo* FindFontEntry(int id) const;
    // The font of the id, else the default font.
    const platform::TextFont& FindFont(int id) const;
    const TFontInfo& GetDefaultFontInfo() const;
    void SetFallbackFont(std::wstring_view face, int size, bool bold, bool underline, bool italic, bool shared = false);

    // Images: by resolved name, the window's table first, then the shared one.
    const ImageData* FindImage(std::wstring_view name) const;
    const ImageData* GetOrLoadImage(std::wstring_view name, std::wstring_view type = L"", ARGB mask = 0,
                                    bool useAdjust = false);
    const ImageData* AddImageEntry(std::wstring_view name, std::wstring_view type, ARGB mask, bool useAdjust,
                                   bool shared = false);
    void RemoveImageEntry(std::wstring_view name, bool shared = false);

    // Default attribute lists by tag name.
    void AddTagDefaults(std::wstring_view tag, std::wstring_view list, bool shared = false);
    const std::wstring* FindTagDefaults(std::wstring_view tag) const;

private:
    struct TimerInfo {
        CControlUI* control = nullptr;
        unsigned key = 0;
        uintptr_t nativeId = 0;
        bool killed = false;
    };

    void LayoutIfNeeded();
    bool PreMessageHandler(uint32_t message, platform::WParam wParam, platform::LParam lParam);
    UIEvent MakeEvent(int kind, CControlUI* sender, platform::WParam wParam = 0, platform::LParam lParam = 0) const;
    // The control under the point, when it belongs to this window.
    CControlUI* OwnControlAt(POINT pt) const;
    void OnMouseMove(POINT pt, platform::WParam wParam, platform::LParam lParam);
    void OnButtonDown(int kind, POINT pt, platform::WParam wParam, platform::LParam lParam);
    void OnButtonUp(platform::WParam wParam, platform::LParam lParam);
    // Ends hover and press as if the pointer had gone: the press without a click.
    void DropPointer();
    // Hover from where the display server says the pointer is now.
    void FollowPointer();
    void OnPaintMessage();
    void OnTimer(uintptr_t nativeId, platform::LParam lParam);
    void DrainAsyncNotifications();
    void PostAsyncWake();
    void Deliver(NotifyMsg& msg);
    bool HasLiveTimerId(uintptr_t id) const;
    static CControlUI* FindTabStop(CControlUI* control, void* search);
    static std::vector<CManagerUI*>& Managers();
    static CControlUI* IndexName(CControlUI* control, void* manager);
    static CControlUI* CollectUpdate(CControlUI* control, void* list);

    std::wstring m_sName;
    IWindowHost* m_pWindow = nullptr;
    IControlTreeObserver* m_pTreeObserver = nullptr;
    std::unique_ptr<IWindowHost> m_ownedWindow;
    ControlPtr m_pRoot;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventKey = nullptr;
    CControlUI* m_pFocusRequest = nullptr;
    POINT m_ptLastMousePos{-1, -1};
    bool m_bMouseTracking = false;
    bool m_bMouseCapture = false;
    bool m_bFocusNeeded = false;
    bool m_bAsyncNotifyPosted = false;
    bool m_bCleaningUp = false;
    int m_nHandlingDepth = 0;
    uintptr_t m_uTimerID = 4096;
    bool m_bFirstLayout = true;
    bool m_bUpdateNeeded = false;
    bool m_bUsedVirtualWnd = false;
    bool m_bInPaint = false;
    RECT m_rcDirty;

    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    RECT m_rcCaption;
    SIZE m_szRoundCorner;
    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;
    bool m_bShowDirty = false;
    bool m_bNoActivate = false;
    int m_nOpacity = 255;
    int m_nLayeredOpacity = 255;
    std::wstring m_sLayeredImage;
    bool m_bLayered = false;
    ARGB m_dwDefaultDisabledColor = 0xFFA7A6AA;
    ARGB m_dwDefaultFontColor = 0xFF000000;
    ARGB m_dwDefaultLinkFontColor = 0xFF0000FF;
    ARGB m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
    ARGB m_dwDefaultSelectedBkColor = 0xFFBAE4FF;

    std::vector<INotifyUI*> m_aNotifiers;
    std::vector<TimerInfo> m_aTimers;
    std::vector<IMessageFilterUI*> m_aPreMessageFilters;
    std::vector<IMessageFilterUI*> m_aMessageFilters;
    std::vector<ITranslateAccelerator*> m_aTranslateAccelerators;
    std::vector<CControlUI*> m_aNeedMouseLeave;
    std::deque<NotifyMsg> m_aAsyncNotify;
    std::vector<CControlUI*> m_aDeferredDeletes;
    std::vector<CControlUI*> m_aPostPaintControls;
    std::vector<ControlPtr> m_aDelayedCleanup;
    std::unordered_map<std::wstring, CControlUI*> m_mNameHash;
    std::map<std::wstring, std::wstring, std::less<>> m_mWindowCustomAttrs;
    std::map<std::wstring, std::vector<CControlUI*>, std::less<>> m_mOptionGroups;
    ResourceTables m_resources;
};

} // namespace SkinUI
