#pragma once
// The common base of the installer's windows: built from a skin descriptor, with the drop
// shadow the skin's root Window element asks for, and no way for Escape to close it.

#include <string>
#include <string_view>

#include "ui/SkinDescriptor.h"
#include "ui/WindowShadow.h"
#include "uilib/WindowImplBase.h"

class CSkinFrame : public SkinUI::WindowImplBase {
public:
    CSkinFrame(platform::WindowSystem& system, SkinDescriptor descriptor);
    ~CSkinFrame() override;

    // Once per process, before the first window: shadows are shown through layered windows
    // of the display server. False when it was done already.
    static bool SetupShadowClass();

    std::wstring_view GetWindowClassName() const override { return m_descriptor.windowClassName; }
    // The installer's windows hold only the framework's own controls unless they say otherwise.
    SkinUI::ControlPtr CreateControl(std::wstring_view) override { return nullptr; }
    // Escape is answered here so that no installer window can be closed by a stray key.
    intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

    const SkinDescriptor& GetDescriptor() const { return m_descriptor; }
    const CWindowShadow& GetShadow() const { return m_shadow; }

protected:
    // Derived windows call this first: it attaches the shadow.
    void OnSkinAttached() override;
    std::wstring GetSkinDirectory() const override { return m_descriptor.skinDirectory; }
    std::wstring GetSkinMarkupName() const override { return m_descriptor.markupName; }
    SkinUI::SkinSource GetSkinSource() const override { return m_descriptor.skinSource; }
    int GetSkinResourceId() const override { return m_descriptor.resourceId; }

private:
    SkinDescriptor m_descriptor;
    CWindowShadow m_shadow;
};
