/*
 * Builds the accessible tree of one skinned window, with the window as the root node. A node per
 * control is made lazily by NodeOf and kept in m_nodes, keyed by control pointer. Controls without
 * a role are skipped, and ShownChildren and ShownParent lift their shown descendants to the
 * nearest shown ancestor. The window registers as the manager's tree observer so ControlGone can
 * drop a freed control's node and its list node. Both registrations are undone in the destructor.
 */
#include "uilib/AccessibleWindow.h"

#include "platform/window/WindowSystem.h"
#include "uilib/ContainerUI.h"
#include "uilib/ManagerUI.h"

namespace SkinUI {

CAccessibleWindow::CAccessibleWindow(CManagerUI& manager, a11y::Bridge& bridge) : m_manager(manager), m_bridge(bridge)
{
    // From here on, the manager reports freed controls to ControlGone.
    m_manager.SetTreeObserver(this);
    m_bridge.AddWindow(*this);
}

CAccessibleWindow::~CAccessibleWindow()
{
    m_manager.SetTreeObserver(nullptr);
    m_bridge.RemoveWindow(*this);
    // Each control node, and any combo list node it made, is reported gone before the window node
    // itself; the map frees them with this object.
    for (auto& [control, node] : m_nodes) {
        if (CAccessibleControl* list = node->ExistingList()) m_bridge.NodeGone(*list);
        m_bridge.NodeGone(*node);
    }
    m_bridge.NodeGone(*this);
}

CAccessibleControl& CAccessibleWindow::NodeOf(CControlUI& control)
{
    // operator[] inserts an empty slot on first use, so one node is made per control pointer and
    // later calls return that node.
    std::unique_ptr<CAccessibleControl>& node = m_nodes[&control];
    if (!node) node = std::make_unique<CAccessibleControl>(*this, control);
    return *node;
}

std::vector<a11y::AccessibleNode*> CAccessibleWindow::ShownChildren(CControlUI& control)
{
    std::vector<a11y::AccessibleNode*> shown;
    auto* container = static_cast<IContainerUI*>(control.GetInterface(L"IContainer"));
    if (!container) return shown;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (!child) continue;
        // The role is judged with control as the parent, so the pages of a tab layout become page
        // tabs here. A child without a role is not shown itself, and its shown descendants are
        // spliced in its place, recursively.
        if (AccessibleRoleOf(*child, &control)) {
            shown.push_back(&NodeOf(*child));
        } else {
            std::vector<a11y::AccessibleNode*> below = ShownChildren(*child);
            shown.insert(shown.end(), below.begin(), below.end());
        }
    }
    return shown;
}

a11y::AccessibleNode* CAccessibleWindow::ShownParent(const CControlUI& control)
{
    // Ancestors without a role are passed over, matching what ShownChildren does.
    for (CControlUI* parent = control.GetParent(); parent; parent = parent->GetParent()) {
        if (!AccessibleRoleOf(*parent, parent->GetParent())) continue;
        CAccessibleControl& node = NodeOf(*parent);
        // Under a combo box, the parent is the box's list node, not the box.
        if (CAccessibleControl* list = node.List()) return list;
        return &node;
    }
    // With no shown ancestor, the control hangs directly under the window.
    return this;
}

bool CAccessibleWindow::HasKeyboard() const
{
    const platform::WindowSystem* system = m_manager.GetSystem();
    return system && !m_manager.GetHandle().IsNull() && system->GetFocus() == m_manager.GetHandle();
}

platform::Rect CAccessibleWindow::ToScreen(const RECT& client) const
{
    // Offsets a client-relative rectangle by the window's top-left on screen. For example,
    // {10,20,60,40} in a window at (100,200) gives {110,220,160,240}. Without a window system the
    // rectangle is returned unchanged.
    platform::Rect rect = client;
    if (const platform::WindowSystem* system = m_manager.GetSystem()) {
        const platform::Rect window = system->GetWindowRect(m_manager.GetHandle());
        rect.Offset(window.left, window.top);
    }
    return rect;
}

a11y::Role CAccessibleWindow::GetRole() const
{
    const platform::WindowSystem* system = m_manager.GetSystem();
    // A window with an owner is a dialog; any other window is a frame.
    return system && !system->GetOwner(m_manager.GetHandle()).IsNull() ? a11y::Role::Dialog : a11y::Role::Frame;
}

std::vector<std::wstring> CAccessibleWindow::ShownTexts() const
{
    std::vector<std::wstring> texts;
    // Walks the tree depth-first: a node's children go to the front of the pending list, so they
    // are visited before its later siblings. A node that is not showing is skipped together with
    // its whole subtree.
    std::vector<a11y::AccessibleNode*> pending = GetChildren();
    while (!pending.empty()) {
        a11y::AccessibleNode* node = pending.front();
        pending.erase(pending.begin());
        if (!node->GetStates().showing) continue;
        if (node->GetRole() == a11y::Role::Label) texts.push_back(node->GetName());
        std::vector<a11y::AccessibleNode*> children = node->GetChildren();
        pending.insert(pending.begin(), children.begin(), children.end());
    }
    return texts;
}

std::wstring CAccessibleWindow::GetName() const
{
    // A box's caption is a label of its skin; the native title is only a class name.
    if (GetRole() == a11y::Role::Dialog) {
        // The dialog's first shown label is its name, and the rest form its description.
        const std::vector<std::wstring> texts = ShownTexts();
        if (!texts.empty()) return texts.front();
    }
    const platform::WindowSystem* system = m_manager.GetSystem();
    return system ? system->GetTitle(m_manager.GetHandle()) : std::wstring{};
}

std::wstring CAccessibleWindow::GetDescription() const
{
    // What a box says is read with it as it opens.
    if (GetRole() != a11y::Role::Dialog) return {};
    const std::vector<std::wstring> texts = ShownTexts();
    std::wstring description;
    // Starts at 1 because the first label is the name; the rest are joined with newlines, so
    // labels A, B, C give "B\nC".
    for (size_t i = 1; i < texts.size(); ++i) {
        if (!description.empty()) description += L'\n';
        description += texts[i];
    }
    return description;
}

a11y::States CAccessibleWindow::GetStates() const
{
    a11y::States states;
    const platform::WindowSystem* system = m_manager.GetSystem();
    const platform::WindowHandle handle = m_manager.GetHandle();
    states.showing = system && system->IsVisible(handle) && !system->IsMinimized(handle);
    states.enabled = system && system->IsEnabled(handle);
    states.active = HasKeyboard();
    states.modal = GetRole() == a11y::Role::Dialog;
    return states;
}

platform::Rect CAccessibleWindow::GetScreenRect() const
{
    const platform::WindowSystem* system = m_manager.GetSystem();
    return system ? system->GetWindowRect(m_manager.GetHandle()) : platform::Rect{};
}

std::vector<a11y::AccessibleNode*> CAccessibleWindow::GetChildren() const
{
    CControlUI* root = m_manager.GetRoot();
    if (!root) return {};
    auto& self = const_cast<CAccessibleWindow&>(*this);
    // The root itself appears when it has a role; otherwise the root's shown descendants become
    // the window's children.
    if (AccessibleRoleOf(*root, nullptr)) return {&self.NodeOf(*root)};
    return self.ShownChildren(*root);
}

void CAccessibleWindow::ControlGone(CControlUI* control)
{
    const auto it = m_nodes.find(control);
    // Controls that never got a node have nothing to report.
    if (it == m_nodes.end()) return;
    if (CAccessibleControl* list = it->second->ExistingList()) m_bridge.NodeGone(*list);
    m_bridge.NodeGone(*it->second);
    m_nodes.erase(it);
}

} // namespace SkinUI
