#pragma once
// The base of every skinned window: loads the skin when the window is created, gives the
// borderless window caption dragging, resize borders, rounded corners and the title-bar
// buttons, and routes notifications to message-map handlers.
//
// A window derives from it, names its skin (GetSkinDirectory, GetSkinMarkupName,
// GetSkinSource and the archive or resource), finds its controls in OnSkinAttached, and
// handles notifications through a message map chained to WindowImplBase::kMessageMap.

#include <memory>
#include <string>
#include <string_view>

#include "uilib/AccessibleWindow.h"
#include "uilib/ManagerUI.h"
#include "uilib/NotifyPump.h"
#include "uilib/SkinBuilder.h"
#include "uilib/WindowWnd.h"

namespace SkinUI {

// Where a window's skin comes from.
enum class SkinSource {
    Folder = 1,          // plain files in the resource folder
    ArchiveFile = 2,     // a zip archive file named by GetSkinArchiveName
    MarkupResource = 3,  // markup in program resource "xml" whose decimal id is the markup name
    ArchiveResource = 4, // the skin archive in program resource "ZIPRES" GetSkinResourceId
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    explicit WindowImplBase(platform::WindowSystem& system) : CWindowWnd(system) {}
    ~WindowImplBase() override;

    CManagerUI& GetManager() { return m_pm; }
    unsigned GetClassStyle() const override;
    void Notify(NotifyMsg& msg) override;
    // As pre-message filter: Return and Escape go to OnDefaultKey.
    intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    ControlPtr CreateControl(std::wstring_view) override { return nullptr; }

    // The map with the single "click" entry calling OnClick; derived maps chain to it.
    static const MessageMap kMessageMap;

protected:
    platform::LResult HandleMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam) override;
    void OnWindowDestroyed(platform::WindowHandle window) override;
    const MessageMap* GetMessageMap() const override { return &kMessageMap; }

    virtual void OnSkinAttached() {}
    // "closebtn" closes with result 1; "minbtn", "maxbtn", "restorebtn" send their system command.
    virtual void OnClick(NotifyMsg& msg);
    virtual std::wstring GetSkinDirectory() const = 0;
    virtual std::wstring GetSkinMarkupName() const = 0;
    // Escape closes with result 1; true consumes the key.
    virtual bool OnDefaultKey(int key);
    virtual SkinSource GetSkinSource() const { return SkinSource::Folder; }
    virtual std::wstring GetSkinArchiveName() const { return {}; }
    virtual int GetSkinResourceId() const { return 0; }
    // No tree came out of the skin: the error is shown and the process ends with code 1,
    // since a window without its skin cannot be used.
    virtual void OnSkinLoadFailed();

    // Message handlers; setting handled = false passes the message on to the manager.
    using LResult = platform::LResult;
    using WParam = platform::WParam;
    using LParam = platform::LParam;
    virtual LResult OnClose(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnDestroy(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnNcHitTest(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnMouseWheel(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnMouseHover(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnSize(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnChar(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnSysCommand(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnCreate(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnKeyDown(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnKillFocus(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnSetFocus(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnLButtonDown(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnLButtonUp(uint32_t, WParam, LParam, bool& handled);
    virtual LResult OnMouseMove(uint32_t, WParam, LParam, bool& handled);
    virtual LResult HandleOtherMessage(uint32_t, WParam, LParam, bool& handled);

    CManagerUI m_pm;
    // On the accessibility bus while assistive technology listens.
    std::unique_ptr<CAccessibleWindow> m_accessible;

private:
    static const MessageMapEntry kMessageEntries[1];
    ControlPtr BuildSkin();
    void ShowMaximizeButtons(bool maximized);
};

} // namespace SkinUI
