#include "ui/SkinFrame.h"

#include <utility>

#include "platform/window/LayeredWindow.h"
#include "platform/window/WindowMessages.h"
#include "uilib/ManagerUI.h"
#include "uilib/ValueParsers.h"

CSkinFrame::CSkinFrame(platform::WindowSystem& system, SkinDescriptor descriptor)
    : WindowImplBase(system),
      m_descriptor(std::move(descriptor))
{
}

CSkinFrame::~CSkinFrame()
{
    // The shadow follows the native window; both go while this object is still whole.
    DestroyNativeWindow();
}

bool CSkinFrame::SetupShadowClass()
{
    return CWindowShadow::SetupClass([](platform::WindowSystem& system, platform::WindowHandle owner) {
        return platform::CreateLayeredWindow(system, owner).window;
    });
}

intptr_t CSkinFrame::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled)
{
    if (message == platform::WM_KEYDOWN && wParam == static_cast<uintptr_t>(platform::VK_ESCAPE)) {
        handled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(message, wParam, lParam, handled);
}

void CSkinFrame::OnSkinAttached()
{
    // The window layer's windows carry no system caption or maximise box, so there is no
    // style to take away; what remains is the shadow the skin asks for.
    const auto attribute = [this](std::wstring_view name) { return m_pm.GetWindowCustomAttribute(name); };
    const std::wstring* show = attribute(L"showshadow");
    if (!show || !SkinUI::EqualsIgnoreCase(*show, L"true")) return;
    // Without a compositor Create fails and the window simply has no shadow.
    m_shadow.Create(m_system, m_hWnd);
    ConfigureShadow(m_shadow, attribute);
}
