#pragma once
// A control as assistive technology sees it: its role from its class (or the markup's
// "role" attribute), its name from its text, tooltip or markup, its states, its action.
// Layout containers are not shown: their controls appear under the nearest shown ancestor.

#include <memory>
#include <optional>

#include "platform/accessibility/AccessibleNode.h"

namespace SkinUI {

class CControlUI;
class CAccessibleWindow;

namespace a11y = platform::accessibility;

// The role a control shows, or nothing for a control that only lays out others (or an
// empty label). `parent` matters: the pages of a tab layout are page tabs.
std::optional<a11y::Role> AccessibleRoleOf(CControlUI& control, const CControlUI* parent);

class CAccessibleControl : public a11y::AccessibleNode {
public:
    // `listOf`: the drop-down list of this combo box rather than the box itself.
    CAccessibleControl(CAccessibleWindow& window, CControlUI& control, bool listOf = false);

    CControlUI& Control() const { return m_control; }

    a11y::Role GetRole() const override;
    std::wstring GetName() const override;
    a11y::States GetStates() const override;
    platform::Rect GetScreenRect() const override;
    a11y::AccessibleNode* GetParent() const override;
    std::vector<a11y::AccessibleNode*> GetChildren() const override;
    std::vector<std::string> GetActions() const override;
    bool DoAction(std::size_t index) override;
    bool GrabFocus() override;
    bool HasText() const override;
    std::wstring GetText() const override;
    int GetCaret() const override;
    std::optional<a11y::ValueRange> GetValue() const override;

    // The combo box's list node (made on first use); null for other controls.
    CAccessibleControl* List();
    CAccessibleControl* ExistingList() const { return m_list.get(); }

private:
    CAccessibleWindow& m_window;
    CControlUI& m_control;
    bool m_isList;
    std::unique_ptr<CAccessibleControl> m_list;
};

} // namespace SkinUI
