/*
 * Shows one modal box built from a skin descriptor and turns how it ends into a number. Run
 * creates the window, fills the labels that OnSkinAttached found, sets the title and waits in the
 * modal loop. OnClick, OnDefaultKey and the close command each leave their answer in m_result,
 * which Run then returns. m_result starts as kCancel, so an ending that sets nothing answers
 * cancel.
 */
#include "ui/MessageBoxWnd.h"

#include <utility>

#include "platform/window/WindowSystem.h"
#include "uilib/ControlUI.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"

CMessageBoxWnd::CMessageBoxWnd(platform::WindowSystem& system, SkinDescriptor descriptor)
    : CSkinFrame(system, std::move(descriptor))
{
}

int CMessageBoxWnd::ShowMessageBox(platform::WindowSystem& system, platform::WindowHandle owner,
                                   const SkinDescriptor& descriptor, std::optional<std::wstring_view> text,
                                   std::optional<std::wstring_view> caption)
{
    CMessageBoxWnd box(system, descriptor);
    return box.Run(owner, text, caption);
}

int CMessageBoxWnd::Run(platform::WindowHandle owner, std::optional<std::wstring_view> text,
                        std::optional<std::wstring_view> caption)
{
    CreateOptions options;
    options.resizable = false; // the skin's size; shown by the modal loop once centred
    if (Create(owner, L"消息框", platform::UseDefaultPosition, platform::UseDefaultPosition, 0, 0, options).IsNull())
        return m_result;
    // A failed skin, or one with no root, has nothing to show: the native window that Create made
    // is destroyed and the answer is cancel.
    if (m_skinFailed || !m_pm.GetRoot()) {
        DestroyNativeWindow();
        return m_result = kCancel;
    }
    if (text && m_textLabel) m_textLabel->SetText(*text);
    if (caption && m_captionLabel) m_captionLabel->SetText(*caption);
    // The title is set after the labels are filled; without a caption it comes from the skin's own
    // text.
    m_system.SetTitle(m_hWnd, TitleFromCaption(caption));
    CenterWindow();
    ShowModal();
    return m_result;
}

void CMessageBoxWnd::OnSkinAttached()
{
    CSkinFrame::OnSkinAttached();
    m_okButton = m_pm.FindControl(L"okBtn");
    m_cancelButton = m_pm.FindControl(L"cancelBtn");
    m_textLabel = m_pm.FindControl(L"textLbl");
    m_captionLabel = m_pm.FindControl(L"captionLbl");
    if (m_cancelButton) {
        m_pm.SetFocus(m_cancelButton);
        m_pm.SetFocusVisible(true); // shows which button Return presses
    }
}

std::wstring CMessageBoxWnd::TitleFromCaption(std::optional<std::wstring_view> caption) const
{
    if (caption) return std::wstring(*caption);
    // Language tokens in the caption label's text are replaced before the text becomes the title.
    if (m_captionLabel) return SkinUI::SubstituteLanguageTokens(m_captionLabel->GetText());
    SkinUI::CControlUI* root = m_pm.GetRoot();
    // Otherwise the first label that has text and is not a button gives the title, with the root
    // checked before its children; with none the title is empty.
    SkinUI::CControlUI* first = root ? root->FindControl(
                                           [](SkinUI::CControlUI* control, void*) -> SkinUI::CControlUI* {
                                               const bool label = control->GetInterface(L"Label") != nullptr &&
                                                                  control->GetInterface(L"Button") == nullptr;
                                               return label && !control->GetText().empty() ? control : nullptr;
                                           },
                                           nullptr, SkinUI::UIFIND_ME_FIRST)
                                     : nullptr;
    return first ? SkinUI::SubstituteLanguageTokens(first->GetText()) : std::wstring();
}

intptr_t CMessageBoxWnd::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)
{
    // Past the frame's own handling, which keeps Escape from closing other windows.
    return WindowImplBase::MessageHandler(message, wParam, lParam, handled);
}

bool CMessageBoxWnd::OnDefaultKey(int key)
{
    SkinUI::CControlUI* focus = m_pm.GetFocus();
    // Return with a button focused is left to that button, which answers as a click does.
    if (key == platform::VK_RETURN && focus && focus->GetInterface(L"Button")) return false; // the button answers
    if (key != platform::VK_ESCAPE && key != platform::VK_RETURN) return false;
    // Escape, and Return with no button focused, end the box with the cancel answer.
    m_result = kCancel;
    Close(kCancel);
    return true;
}

platform::LResult CMessageBoxWnd::OnSysCommand(uint32_t message, WParam wParam, LParam lParam, bool& handled)
{
    // The low four bits of the command are masked off before it is compared with SC_CLOSE; every
    // other command goes to the frame.
    if ((wParam & 0xFFF0) != platform::SC_CLOSE) return CSkinFrame::OnSysCommand(message, wParam, lParam, handled);
    handled = true;
    // The close goes on as WM_CLOSE, and the answer stays whatever m_result holds, which is cancel
    // unless a click set it.
    SendMessage(platform::WM_CLOSE, 0, 0);
    return 0;
}

void CMessageBoxWnd::OnSkinLoadFailed()
{
    ShowSkinLoadError(GetSkinMarkupName());
    // Run reads this flag after Create and skips the modal loop.
    m_skinFailed = true;
}

void CMessageBoxWnd::OnClick(SkinUI::NotifyMsg& msg)
{
    // A click on any control other than the two buttons goes to the frame and answers kOtherClick.
    if (msg.pSender && msg.pSender == m_okButton) {
        Close(1);
        m_result = kOk;
    } else if (msg.pSender && msg.pSender == m_cancelButton) {
        Close(kCancel);
        m_result = kCancel;
    } else {
        CSkinFrame::OnClick(msg);
        m_result = kOtherClick;
    }
}
