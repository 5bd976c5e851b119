/*
 * Gives each skin control an accessible role, name, states and actions by asking which interfaces
 * the control answers to through GetInterface. AccessibleRoleOf settles the role first from the
 * markup's role attribute, then from the parent (combo items, tab pages), then from the control's
 * own class. The other methods branch on that role. A combo box gets a second node over the same
 * control, its list, made lazily by List. That node sits between the box and its items in the tree
 * that CAccessibleWindow builds.
 */
#include "uilib/AccessibleControl.h"

#include <array>
#include <utility>

#include "uilib/AccessibleWindow.h"
#include "uilib/ComboUI.h"
#include "uilib/ContainerUI.h"
#include "uilib/EditUI.h"
#include "uilib/EditWnd.h"
#include "uilib/ManagerUI.h"
#include "uilib/OptionUI.h"
#include "uilib/ProgressUI.h"

namespace SkinUI {
namespace {

using a11y::Role;

// The markup may say what a control is for when its class says otherwise (a check box
// drawn as a link); "none" hides a control that only lays out others.
struct MarkupRole {
    bool given = false;
    std::optional<Role> role; // none: hidden
};

// Returns an empty MarkupRole when there is no role attribute. A value that matches none of the
// six names, compared case-sensitively, still counts as given but has no role, so the control is
// hidden; "none" and "Link" both do this.
MarkupRole RoleFromMarkup(const CControlUI& control)
{
    const std::wstring* named = control.GetCustomAttribute(L"role");
    if (!named) return {};
    static constexpr std::array<std::pair<std::wstring_view, Role>, 6> kNames{{
        {L"link", Role::Link},
        {L"button", Role::PushButton},
        {L"label", Role::Label},
        {L"checkbox", Role::CheckBox},
        {L"radiobutton", Role::RadioButton},
        {L"panel", Role::Panel},
    }};
    for (const auto& [name, role] : kNames)
        if (*named == name) return {true, role};
    return {true, std::nullopt};
}

// Asks the control for the named interface and casts the answer to T, which is null when the
// control does not answer to that name. As<void> only tests whether the interface exists.
template <typename T>
T* As(const CControlUI& control, std::wstring_view name)
{
    return static_cast<T*>(const_cast<CControlUI&>(control).GetInterface(name));
}

} // namespace

// The markup wins over everything, even for combo items and tab pages. A page tab is any direct
// child of a control whose own role, found by recursing up the parents, is PageTabList. For a
// control that answers to several interface names, the order of the class tests below decides the
// role.
std::optional<a11y::Role> AccessibleRoleOf(CControlUI& control, const CControlUI* parent)
{
    if (const MarkupRole fromMarkup = RoleFromMarkup(control); fromMarkup.given) return fromMarkup.role;
    if (parent && As<CComboUI>(*parent, L"Combo")) return Role::ListItem;
    if (parent && AccessibleRoleOf(const_cast<CControlUI&>(*parent), parent->GetParent()) == Role::PageTabList)
        return Role::PageTab;
    if (As<void>(control, L"TabLayout")) return Role::PageTabList;
    if (As<void>(control, L"Combo")) return Role::ComboBox;
    // An option with no group toggles on its own, so it is a check box; one in a group is a radio
    // button.
    if (auto* option = As<COptionUI>(control, L"Option"))
        return option->GetGroup().empty() ? Role::CheckBox : Role::RadioButton;
    if (As<void>(control, L"Button")) return Role::PushButton;
    if (As<void>(control, L"Edit")) return Role::TextEntry;
    if (As<void>(control, L"Progress")) return Role::ProgressBar;
    // An empty label has no role, so it is left out of the tree.
    if (As<void>(control, L"Label")) return control.GetText().empty() ? std::nullopt : std::optional(Role::Label);
    return std::nullopt;
}

CAccessibleControl::CAccessibleControl(CAccessibleWindow& window, CControlUI& control, bool listOf)
    : m_window(window),
      m_control(control),
      m_isList(listOf)
{
}

a11y::Role CAccessibleControl::GetRole() const
{
    if (m_isList) return Role::List;
    // Panel is the fallback for a control that has a node but no role of its own.
    return AccessibleRoleOf(m_control, m_control.GetParent()).value_or(Role::Panel);
}

std::wstring CAccessibleControl::GetName() const
{
    const Role role = GetRole();
    // An entry's text is its value, not its name.
    if (role != Role::TextEntry && !m_control.GetText().empty()) return m_control.GetText();
    if (std::wstring tip = m_control.GetToolTip(); !tip.empty()) return tip;
    if (role == Role::TextEntry)
        if (const auto* edit = As<CEditUI>(m_control, L"Edit"); edit && !edit->GetTipValue().empty())
            return edit->GetTipValue();
    // A page tab with no text or tooltip takes its name from the first Label among its shown
    // descendants.
    if (role == Role::PageTab)
        for (a11y::AccessibleNode* child : m_window.ShownChildren(m_control))
            if (child->GetRole() == Role::Label) return child->GetName();
    return m_control.GetName();
}

a11y::States CAccessibleControl::GetStates() const
{
    a11y::States states;
    const Role role = GetRole();
    states.enabled = m_control.IsEnabled();
    // States are recomputed from the live control on every call; showing needs both the control
    // and the window to be showing.
    states.showing = m_control.IsVisible() && m_window.GetStates().showing;
    switch (role) {
    case Role::PushButton:
    case Role::Link:
    case Role::CheckBox:
    case Role::RadioButton:
    case Role::TextEntry:
    // Only interactive roles can be focusable, and then only while the control takes the keyboard.
    // Focused also needs the window to hold the keyboard and the manager's focus to be this
    // control.
    case Role::ComboBox: states.focusable = m_control.IsKeyboardEnabled(); break;
    default: break;
    }
    states.focused = states.focusable && m_window.HasKeyboard() && m_window.Manager().GetFocus() == &m_control;
    if (role == Role::CheckBox || role == Role::RadioButton) {
        states.checkable = true;
        if (const auto* option = As<COptionUI>(m_control, L"Option")) states.checked = option->IsSelected();
    }
    if (role == Role::ListItem) {
        states.selectable = true;
        const auto* combo = As<CComboUI>(*m_control.GetParent(), L"Combo");
        // A combo item is selected when the combo's current selection equals its index among the
        // combo's items.
        states.selected = combo && combo->GetCurSel() == combo->GetItemIndex(&m_control);
    }
    if (role == Role::PageTab) {
        states.selectable = true;
        // The visible page counts as the selected tab.
        states.selected = m_control.IsVisible();
    }
    if (role == Role::TextEntry)
        if (const auto* edit = As<CEditUI>(m_control, L"Edit")) states.editable = !edit->IsReadOnly() && states.enabled;
    return states;
}

platform::Rect CAccessibleControl::GetScreenRect() const
{
    return m_window.ToScreen(m_control.GetPos());
}

a11y::AccessibleNode* CAccessibleControl::GetParent() const
{
    // The list node's parent is the combo box node, and the box's items reach the list through
    // ShownParent, giving box, then list, then items.
    if (m_isList) return &m_window.NodeOf(m_control);
    return m_window.ShownParent(m_control);
}

std::vector<a11y::AccessibleNode*> CAccessibleControl::GetChildren() const
{
    // The combo box's only child is its list node; the list node itself falls through to the
    // combo's shown children, which are its items.
    if (As<void>(m_control, L"Combo") && !m_isList) return {const_cast<CAccessibleControl*>(this)->List()};
    return m_window.ShownChildren(m_control);
}

std::vector<std::string> CAccessibleControl::GetActions() const
{
    switch (GetRole()) {
    case Role::PushButton:
    case Role::Link:
    case Role::RadioButton:
    // Each interactive role has exactly one action, so DoAction accepts only index 0.
    case Role::ListItem: return {"click"};
    case Role::CheckBox: return {"toggle"};
    default: return {};
    }
}

bool CAccessibleControl::DoAction(std::size_t index)
{
    if (index >= GetActions().size() || !m_control.IsEnabled() || !m_control.IsVisible()) return false;
    // A combo item is chosen by selecting its index in the combo rather than by activating the
    // item control.
    if (GetRole() == Role::ListItem) {
        auto* combo = As<CComboUI>(*m_control.GetParent(), L"Combo");
        return combo && combo->SelectItem(combo->GetItemIndex(&m_control));
    }
    return m_control.Activate();
}

bool CAccessibleControl::GrabFocus()
{
    // Focus is refused for roles that are not focusable and for hidden or disabled controls.
    if (!GetStates().focusable || !m_control.IsVisible() || !m_control.IsEnabled()) return false;
    m_window.Manager().SetFocus(&m_control, true);
    return true;
}

bool CAccessibleControl::HasText() const
{
    // Only an Edit's own node exposes text, not a combo list node.
    return !m_isList && As<void>(m_control, L"Edit") != nullptr;
}

std::wstring CAccessibleControl::GetText() const
{
    return HasText() ? m_control.GetText() : std::wstring{};
}

int CAccessibleControl::GetCaret() const
{
    auto* edit = As<CEditUI>(m_control, L"Edit");
    if (!edit) return 0;
    // While an edit window is open the caret comes from its editor; otherwise it is reported at
    // the end of the text, for example 5 for "hello".
    if (CEditWnd* editor = edit->GetEditWindow()) return static_cast<int>(editor->Editor().Caret());
    return static_cast<int>(m_control.GetText().size());
}

std::optional<a11y::ValueRange> CAccessibleControl::GetValue() const
{
    const auto* progress = As<CProgressUI>(m_control, L"Progress");
    if (!progress || m_isList) return std::nullopt;
    return a11y::ValueRange{static_cast<double>(progress->GetMinValue()), static_cast<double>(progress->GetMaxValue()),
                            static_cast<double>(progress->GetValue())};
}

CAccessibleControl* CAccessibleControl::List()
{
    if (!As<void>(m_control, L"Combo") || m_isList) return nullptr;
    // The list node is made once and owned here, so every call returns the same node. ExistingList
    // lets the window report it gone without creating it.
    if (!m_list) m_list = std::make_unique<CAccessibleControl>(m_window, m_control, true);
    return m_list.get();
}

} // namespace SkinUI
