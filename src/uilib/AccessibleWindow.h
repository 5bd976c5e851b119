#pragma once
// A skinned window on the accessibility bus: the window node (frame, or dialog for a window
// with an owner) and a node per shown control, made as the bridge asks and dropped as the
// manager reports controls freed.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/accessibility/Bridge.h"
#include "platform/window/WindowHandle.h"
#include "uilib/AccessibleControl.h"
#include "uilib/ControlTreeObserver.h"
#include "uilib/UIDefs.h"

namespace SkinUI {

class CManagerUI;

class CAccessibleWindow : public a11y::AccessibleNode, public IControlTreeObserver {
public:
    // Adds the window to the bridge.
    CAccessibleWindow(CManagerUI& manager, a11y::Bridge& bridge);
    // Removes it and every node of its controls.
    ~CAccessibleWindow() override;
    CAccessibleWindow(const CAccessibleWindow&) = delete;
    CAccessibleWindow& operator=(const CAccessibleWindow&) = delete;

    CManagerUI& Manager() const { return m_manager; }
    // The node of a control (made on first use).
    CAccessibleControl& NodeOf(CControlUI& control);
    // The shown controls under `control`: its shown children, and the shown controls of the
    // children that only lay out others.
    std::vector<a11y::AccessibleNode*> ShownChildren(CControlUI& control);
    // The node above a shown control: its nearest shown ancestor, else the window.
    a11y::AccessibleNode* ShownParent(const CControlUI& control);
    // The keyboard is in this window.
    bool HasKeyboard() const;
    platform::Rect ToScreen(const RECT& client) const;

    a11y::Role GetRole() const override;
    std::wstring GetName() const override;
    std::wstring GetDescription() const override;
    a11y::States GetStates() const override;
    platform::Rect GetScreenRect() const override;
    a11y::AccessibleNode* GetParent() const override { return nullptr; }
    std::vector<a11y::AccessibleNode*> GetChildren() const override;

    void ControlGone(CControlUI* control) override;

private:
    std::vector<std::wstring> ShownTexts() const;

    CManagerUI& m_manager;
    a11y::Bridge& m_bridge;
    std::unordered_map<const CControlUI*, std::unique_ptr<CAccessibleControl>> m_nodes;
};

} // namespace SkinUI
