// A skinned window described to the bridge: roles, names and states from the controls,
// layout containers left out, actions acting on the controls, and controls reported gone
// before they are freed.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LiveWindowSupport.h"
#include "platform/accessibility/Bridge.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ComboUI.h"
#include "uilib/ContainerUI.h"
#include "uilib/EditUI.h"
#include "uilib/OptionUI.h"
#include "uilib/ProgressUI.h"
#include "uilib/TabLayoutUI.h"
#include "utils/StringUtils.h"

namespace {

namespace a11y = platform::accessibility;
using a11y::Role;
using SkinUITest::MarkupWindow;

// The markup holds every case the tests check: a decoration page marked role="none", a close
// button named only by a tooltip, an empty label, an edit with a placeholder, a check box shown as
// a link, a combo with two items, and a second page holding a progress bar.
const wchar_t* const kMarkup = LR"(<Window size="300,200">
  <VerticalLayout name="root">
    <TabLayout name="decoration" role="none" height="20">
      <Control/>
      <HorizontalLayout><Button name="back" text="返回"/></HorizontalLayout>
    </TabLayout>
    <Button name="closebtn" tooltip="关闭" width="20" height="20"/>
    <Label text="" name="empty"/>
    <TabLayout name="pages">
      <VerticalLayout>
        <Label text="安装位置" height="20"/>
        <HorizontalLayout height="30">
          <Edit name="dir" tipvalue="请选择安装目录" text="/opt/Tessaly"/>
          <Button name="browse" text="浏览" width="60"/>
        </HorizontalLayout>
        <CheckBox name="desktop" text="创建桌面快捷方式" selected="true" height="20"/>
        <Option name="a" group="g" text="A" height="20"/>
        <CheckBox name="agreement" role="link" text="用户协议" height="20"/>
        <Combo name="languages" height="20"><Label text="中文"/><Label text="English"/></Combo>
      </VerticalLayout>
      <VerticalLayout>
        <Progress name="bar" max="200" value="50" height="8"/>
      </VerticalLayout>
    </TabLayout>
  </VerticalLayout>
</Window>)";

// Keeps what the window tells the bridge.
struct RecordingBridge : a11y::Bridge {
    // Only node pointers are kept; after NodeGone they may be compared but not followed.
    void AddWindow(a11y::AccessibleNode& window) override { windows.push_back(&window); }
    void RemoveWindow(a11y::AccessibleNode& window) override { std::erase(windows, &window); }
    void NodeGone(a11y::AccessibleNode& node) override { gone.push_back(&node); }
    std::vector<a11y::AccessibleNode*> windows;
    std::vector<a11y::AccessibleNode*> gone;
};

// Turns wide names into UTF-8 for gtest messages and the expected tree text.
std::string Utf8(const std::wstring& text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
}

class AccessibleWindowTest : public SkinUITest::LiveWindowTest {
protected:
    void SetUp() override
    {
        // The bridge is installed before the window exists so that its AddWindow call is recorded;
        // Pump runs the event loop before the check for exactly one window.
        System().SetAccessibility(&bridge);
        window = std::make_unique<MarkupWindow>(System(), kMarkup);
        ASSERT_FALSE(window->Open().IsNull());
        Pump();
        ASSERT_EQ(bridge.windows.size(), 1u);
        root = bridge.windows.front();
    }
    void TearDown() override
    {
        // The window goes first, while the bridge is still installed, so its removal and gone
        // reports reach the recording bridge.
        window.reset();
        System().SetAccessibility(nullptr);
    }

    // "role name" of every node, indented by depth.
    static void Describe(a11y::AccessibleNode& node, int depth, std::vector<std::string>& out)
    {
        // A role missing from this map makes at throw std::out_of_range, failing the test rather
        // than printing an unknown name.
        static const std::map<Role, std::string> kRoles{
            {Role::Frame, "frame"},      {Role::Dialog, "dialog"},     {Role::PushButton, "button"},
            {Role::CheckBox, "check"},   {Role::RadioButton, "radio"}, {Role::Link, "link"},
            {Role::Label, "label"},      {Role::TextEntry, "entry"},   {Role::ProgressBar, "progress"},
            {Role::ComboBox, "combo"},   {Role::List, "list"},         {Role::ListItem, "item"},
            {Role::PageTabList, "tabs"}, {Role::PageTab, "tab"},       {Role::Panel, "panel"}};
        out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + kRoles.at(node.GetRole()) + " " +
                      Utf8(node.GetName()));
        for (a11y::AccessibleNode* child : node.GetChildren()) {
            // Each child must point back to its parent, which checks the tree's links both ways.
            EXPECT_EQ(child->GetParent(), &node) << Utf8(child->GetName());
            Describe(*child, depth + 1, out);
        }
    }

    a11y::AccessibleNode* Find(const std::wstring& name, a11y::AccessibleNode* from = nullptr)
    {
        // Depth-first from the root; the first node with the name in pre-order wins, nullptr when
        // none has it.
        from = from ? from : root;
        if (from->GetName() == name) return from;
        for (a11y::AccessibleNode* child : from->GetChildren())
            if (a11y::AccessibleNode* found = Find(name, child)) return found;
        return nullptr;
    }

    RecordingBridge bridge;
    std::unique_ptr<MarkupWindow> window;
    a11y::AccessibleNode* root = nullptr;
};

TEST_F(AccessibleWindowTest, TheTreeShowsControlsNotLayout)
{
    std::vector<std::string> tree;
    Describe(*root, 0, tree);
    // Layouts, the role="none" decoration page and the empty label leave no node, yet the back
    // button on that page still appears under the frame; the close button is named by its tooltip,
    // the edit by its placeholder, the first page tab by its first label, and the second tab,
    // having no label, by empty text.
    EXPECT_EQ(tree, (std::vector<std::string>{
                        "frame test",
                        "  button 返回",
                        "  button 关闭",
                        "  tabs pages",
                        "    tab 安装位置",
                        "      label 安装位置",
                        "      entry 请选择安装目录",
                        "      button 浏览",
                        "      check 创建桌面快捷方式",
                        "      radio A",
                        "      link 用户协议",
                        "      combo languages",
                        "        list languages",
                        "          item 中文",
                        "          item English",
                        "    tab ",
                        "      progress bar",
                    }))
        << ::testing::PrintToString(tree);
}

TEST_F(AccessibleWindowTest, StatesFollowTheControls)
{
    // Expected states per control, found by accessible name; only the label is not focusable and
    // only the edit is editable.
    const struct {
        const wchar_t* name;
        bool showing, focusable, checked, editable;
    } cases[] = {
        {L"浏览", true, true, false, false},      {L"创建桌面快捷方式", true, true, true, false},
        {L"A", true, true, false, false},         {L"请选择安装目录", true, true, false, true},
        {L"返回", false, true, false, false}, // on the hidden decoration page
        {L"安装位置", true, false, false, false},
    };
    for (const auto& c : cases) {
        a11y::AccessibleNode* node = Find(c.name);
        ASSERT_TRUE(node) << Utf8(c.name);
        const a11y::States states = node->GetStates();
        EXPECT_EQ(states.showing, c.showing) << Utf8(c.name);
        EXPECT_EQ(states.focusable, c.focusable) << Utf8(c.name);
        EXPECT_EQ(states.checked, c.checked) << Utf8(c.name);
        EXPECT_EQ(states.editable, c.editable) << Utf8(c.name);
    }
    // Pages: the shown one is selected and showing, the other neither, nor its controls.
    const std::vector<a11y::AccessibleNode*> pages = Find(L"pages")->GetChildren();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0]->GetStates().selected && pages[0]->GetStates().showing);
    EXPECT_FALSE(pages[1]->GetStates().selected || pages[1]->GetStates().showing);
    // The first child of the hidden page, the progress bar, is not showing either.
    EXPECT_FALSE(pages[1]->GetChildren().front()->GetStates().showing);
    // Selecting the second page makes it showing; the first is selected again so the focus checks
    // below run on the shown controls.
    static_cast<SkinUI::CTabLayoutUI*>(window->Find(L"pages"))->SelectItem(1);
    EXPECT_TRUE(pages[1]->GetStates().showing);
    static_cast<SkinUI::CTabLayoutUI*>(window->Find(L"pages"))->SelectItem(0);

    // Focus counts only while the window has the keyboard.
    Pump();
    ASSERT_TRUE(System().SetFocus(window->GetHWND()));
    window->GetManager().SetFocus(window->Find(L"browse"), true);
    ASSERT_EQ(window->GetManager().GetFocus(), window->Find(L"browse"));
    EXPECT_TRUE(Find(L"浏览")->GetStates().focused);
    EXPECT_TRUE(root->GetStates().active);
    // Taking system focus away from the window clears both the control's focused state and the
    // frame's active state.
    System().SetFocus({});
    EXPECT_FALSE(Find(L"浏览")->GetStates().focused);
    EXPECT_FALSE(root->GetStates().active);
    // Disabling the control shows at once in its enabled state.
    window->Find(L"browse")->SetEnabled(false);
    EXPECT_FALSE(Find(L"浏览")->GetStates().enabled);
}

TEST_F(AccessibleWindowTest, ActionsActOnTheControls)
{
    a11y::AccessibleNode* browse = Find(L"浏览");
    ASSERT_EQ(browse->GetActions(), std::vector<std::string>{"click"});
    // The click reaches the window's notes only after Pump runs the event loop.
    EXPECT_TRUE(browse->DoAction(0));
    Pump();
    EXPECT_EQ(window->Notes("click"), std::vector<std::string>{"click browse 0"});

    a11y::AccessibleNode* desktop = Find(L"创建桌面快捷方式");
    ASSERT_EQ(desktop->GetActions(), std::vector<std::string>{"toggle"});
    // The check box starts selected in the markup, so toggling leaves it unselected; action index
    // 1 does not exist and fails.
    EXPECT_TRUE(desktop->DoAction(0));
    EXPECT_FALSE(static_cast<SkinUI::COptionUI*>(window->Find(L"desktop"))->IsSelected());
    EXPECT_FALSE(desktop->DoAction(1));

    a11y::AccessibleNode* english = Find(L"English");
    // Acting on a combo item selects it, here index 1, and the selected state moves off the first
    // item.
    EXPECT_TRUE(english->DoAction(0));
    EXPECT_EQ(static_cast<SkinUI::CComboUI*>(window->Find(L"languages"))->GetCurSel(), 1);
    EXPECT_TRUE(english->GetStates().selected);
    EXPECT_FALSE(Find(L"中文")->GetStates().selected);

    // GrabFocus on the entry node moves the manager's focus to the edit control "dir".
    EXPECT_TRUE(Find(L"请选择安装目录")->GrabFocus());
    EXPECT_EQ(window->GetManager().GetFocus(), window->Find(L"dir"));
    // A hidden control does nothing.
    EXPECT_FALSE(Find(L"返回")->DoAction(0));
}

TEST_F(AccessibleWindowTest, EntryTextAndProgressValue)
{
    a11y::AccessibleNode* entry = Find(L"请选择安装目录");
    ASSERT_TRUE(entry->HasText());
    EXPECT_EQ(entry->GetText(), L"/opt/Tessaly");
    // The caret is at the end of the 12-character text "/opt/Tessaly".
    EXPECT_EQ(entry->GetCaret(), 12);
    window->Find(L"dir")->SetText(L"/srv");
    EXPECT_EQ(entry->GetText(), L"/srv");
    EXPECT_FALSE(Find(L"浏览")->HasText());

    a11y::AccessibleNode* bar = Find(L"bar");
    ASSERT_TRUE(bar && bar->GetValue());
    // Minimum 0, maximum 200 and current 50, the last two from the markup.
    EXPECT_EQ(*bar->GetValue(), (a11y::ValueRange{0, 200, 50}));
    static_cast<SkinUI::CProgressUI*>(window->Find(L"bar"))->SetValue(120);
    EXPECT_EQ(bar->GetValue()->current, 120);
}

TEST_F(AccessibleWindowTest, FreedControlsAndTheWindowAreReportedGone)
{
    a11y::AccessibleNode* browse = Find(L"浏览");
    auto* row = static_cast<SkinUI::CContainerUI*>(window->Find(L"browse")->GetParent());
    row->Remove(window->Find(L"browse"));
    // Deferred cleanup is run before checking, so the removed control has been freed and its node
    // reported gone.
    window->GetManager().ProcessDeferredCleanup();
    // The node pointer is only compared here; the node no longer exists.
    EXPECT_NE(std::find(bridge.gone.begin(), bridge.gone.end(), browse), bridge.gone.end());
    EXPECT_EQ(Find(L"浏览"), nullptr);

    window.reset();
    // Destroying the window removes it from the bridge and reports its root node gone.
    EXPECT_TRUE(bridge.windows.empty());
    EXPECT_NE(std::find(bridge.gone.begin(), bridge.gone.end(), root), bridge.gone.end());
}

} // namespace
