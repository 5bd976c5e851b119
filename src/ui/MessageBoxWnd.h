#pragma once
// Every question and message of the installer: a small modal box built from one of the
// skin's box or tip markups, answering 0 for "okBtn", 1 for "cancelBtn" or an ending
// without a click, and 2 for any other click.

#include <optional>
#include <string>
#include <string_view>

#include "ui/SkinFrame.h"

namespace SkinUI {
class CControlUI;
}

class CMessageBoxWnd : public CSkinFrame {
public:
    static constexpr int kOk = 0;
    static constexpr int kCancel = 1;
    static constexpr int kOtherClick = 2;

    CMessageBoxWnd(platform::WindowSystem& system, SkinDescriptor descriptor);

    // Shows one box modally over owner and returns its result. A text or caption, when
    // given, replaces the skin's "textLbl" or "captionLbl" text.
    static int ShowMessageBox(platform::WindowSystem& system, platform::WindowHandle owner,
                              const SkinDescriptor& descriptor, std::optional<std::wstring_view> text,
                              std::optional<std::wstring_view> caption);

    // What ShowMessageBox does with this box; the owner is disabled while it runs and the
    // messages of every window of the thread keep being handled.
    int Run(platform::WindowHandle owner, std::optional<std::wstring_view> text,
            std::optional<std::wstring_view> caption);
    int GetResult() const { return m_result; }

    // Escape is the box's cancel answer and closes it; Return presses the focused button,
    // which is the default one ("cancelBtn", the answer that loses nothing) until the user
    // moves the focus.
    intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

protected:
    void OnSkinAttached() override;
    void OnClick(SkinUI::NotifyMsg& msg) override;
    bool OnDefaultKey(int key) override;
    // Alt+F4 and the window manager's close end the box without a click (its cancel answer).
    LResult OnSysCommand(uint32_t message, WParam wParam, LParam lParam, bool& handled) override;
    // The box cannot be shown: the error is, and the box answers as if closed.
    void OnSkinLoadFailed() override;

private:
    // The title the window manager shows: the caption given, else the skin's first text
    // (its caption band).
    std::wstring TitleFromCaption(std::optional<std::wstring_view> caption) const;

    int m_result = kCancel;
    bool m_skinFailed = false;
    SkinUI::CControlUI* m_okButton = nullptr;
    SkinUI::CControlUI* m_cancelButton = nullptr;
    SkinUI::CControlUI* m_textLabel = nullptr;
    SkinUI::CControlUI* m_captionLabel = nullptr;
};
