#include "ui/MessageBoxWnd.h"

#include <utility>

#include "language/WindowTexts.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ControlUI.h"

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
    if (Create(owner, Language::Text(Language::WindowText::BoxTitle), platform::UseDefaultPosition,
               platform::UseDefaultPosition, 0, 0, options)
            .IsNull())
        return m_result;
    if (text && m_textLabel) m_textLabel->SetText(*text);
    if (caption && m_captionLabel) m_captionLabel->SetText(*caption);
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
}

void CMessageBoxWnd::OnClick(SkinUI::NotifyMsg& msg)
{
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
