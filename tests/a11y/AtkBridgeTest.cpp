// The bridge without a bus: the ATK objects answer from the nodes, and a Refresh after a
// change emits the ATK signals the bus adaptor turns into AT-SPI events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeNode.h"
#include "platform/accessibility/AtkBridge.h"
#include "platform/window/WindowSystem.h"

namespace {

using a11y_testing::FakeNode;
namespace a11y = platform::accessibility;

// Every ATK signal of interest an object emits, as "signal:detail value".
class SignalLog {
public:
    SignalLog() = default;
    // Copying is deleted because every handler carries this log's address as its data, so a copy
    // would neither receive events nor disconnect them.
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;
    // Disconnects by data on each watched object so no handler writes into a destroyed log; every
    // log here is a local that ends before TearDown resets the bridge, so the objects are still
    // alive.
    ~SignalLog()
    {
        for (AtkObject* object : watched) g_signal_handlers_disconnect_by_data(object, this);
    }

    // The unary plus turns each capture-free lambda into a plain function pointer for G_CALLBACK,
    // and the log arrives as user data; text signals are connected only on objects implementing
    // AtkText.
    void Watch(AtkObject* object)
    {
        watched.push_back(object);
        g_signal_connect(
            object, "state-change", G_CALLBACK(+[](AtkObject*, const char* state, gboolean on, gpointer self) {
                static_cast<SignalLog*>(self)->events.push_back(std::string("state:") + state + (on ? " on" : " off"));
            }),
            this);
        // Only the index is recorded, not whether a child was added or removed, so an addition at
        // 3 and a removal at 0 log as "children 3" and "children 0".
        g_signal_connect(object, "children-changed", G_CALLBACK(+[](AtkObject*, guint index, gpointer, gpointer self) {
                             static_cast<SignalLog*>(self)->events.push_back("children " + std::to_string(index));
                         }),
                         this);
        g_signal_connect(object, "notify::accessible-value", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                             static_cast<SignalLog*>(self)->events.push_back("value");
                         }),
                         this);
        if (!ATK_IS_TEXT(object)) return;
        g_signal_connect(
            object, "text-insert", G_CALLBACK(+[](AtkObject*, gint at, gint, const char* text, gpointer self) {
                static_cast<SignalLog*>(self)->events.push_back("insert " + std::to_string(at) + " " + text);
            }),
            this);
        g_signal_connect(
            object, "text-remove", G_CALLBACK(+[](AtkObject*, gint at, gint, const char* text, gpointer self) {
                static_cast<SignalLog*>(self)->events.push_back("remove " + std::to_string(at) + " " + text);
            }),
            this);
    }
    std::vector<std::string> events;
    std::vector<AtkObject*> watched; // alive as long as the bridge
};

class AtkBridgeTest : public ::testing::Test {
protected:
    // Skips with the error when the window system cannot be opened. The page holds button, entry
    // and bar in that order, so the bar's index is 2; the button's name is not ASCII, and the
    // entry's value has 12 characters.
    void SetUp() override
    {
        auto opened = platform::WindowSystem::Open();
        if (!opened.system) GTEST_SKIP() << opened.error;
        system = std::move(opened.system);
        bridge = std::make_unique<a11y::AtkBridge>(*system, "test");
        window.role = a11y::Role::Frame;
        window.name = L"Main";
        window.Add(page);
        page.role = a11y::Role::PageTab;
        page.Add(button);
        button.role = a11y::Role::PushButton;
        button.name = L"安装";
        button.actions = {"click"};
        button.states.focusable = true;
        page.Add(entry);
        entry.role = a11y::Role::TextEntry;
        entry.text = true;
        entry.value = L"/opt/Tessaly";
        page.Add(bar);
        bar.role = a11y::Role::ProgressBar;
        bar.range = a11y::ValueRange{0, 1000, 0};
    }
    // The bridge was built on *system, so it goes first; TearDown also runs before the node
    // members are destroyed, so the bridge never outlives the nodes it reads.
    void TearDown() override
    {
        bridge.reset();
        system.reset();
    }

    std::unique_ptr<platform::WindowSystem> system;
    std::unique_ptr<a11y::AtkBridge> bridge;
    FakeNode window, page, button, entry, bar;
};

TEST_F(AtkBridgeTest, ObjectsAnswerFromTheirNodes)
{
    bridge->AddWindow(window);
    AtkObject* app = bridge->Application();
    ASSERT_EQ(atk_object_get_n_accessible_children(app), 1);
    AtkObject* frame = atk_object_ref_accessible_child(app, 0);
    EXPECT_EQ(atk_object_get_role(frame), ATK_ROLE_FRAME);
    EXPECT_STREQ(atk_object_get_name(frame), "Main");
    EXPECT_EQ(atk_object_get_parent(frame), app);

    AtkObject* object = bridge->ObjectFor(button);
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_PUSH_BUTTON);
    EXPECT_STREQ(atk_object_get_name(object), "安装");
    EXPECT_EQ(atk_object_get_parent(object), bridge->ObjectFor(page));
    EXPECT_EQ(atk_object_get_index_in_parent(bridge->ObjectFor(bar)), 2);
    ASSERT_TRUE(ATK_IS_ACTION(object));
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(object), 0), "click");
    gint x, y, w, h;
    // FakeNode reports 10, 20, 110, 50 for every node, read as edges: width 110 − 10 = 100 and
    // height 50 − 20 = 30.
    atk_component_get_extents(ATK_COMPONENT(object), &x, &y, &w, &h, ATK_XY_SCREEN);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 100, 30}));

    AtkObject* text = bridge->ObjectFor(entry);
    ASSERT_TRUE(ATK_IS_TEXT(text));
    gchar* all = atk_text_get_text(ATK_TEXT(text), 0, -1);
    EXPECT_STREQ(all, "/opt/Tessaly");
    g_free(all);
    EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(text)), 12);
    ASSERT_TRUE(ATK_IS_VALUE(bridge->ObjectFor(bar)));
    g_object_unref(frame);
}

TEST_F(AtkBridgeTest, ActionsWaitForTheLoopAndGoneNodesAreDefunct)
{
    bridge->AddWindow(window);
    AtkObject* object = bridge->ObjectFor(button);
    // The extra reference keeps the object alive after NodeGone so its state set can still be
    // asked for.
    g_object_ref(object);
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
    EXPECT_TRUE(button.done.empty()) << "an action runs from the window loop, not inside the bus's call";
    bridge->RunDue();
    EXPECT_EQ(button.done, std::vector<size_t>{0});

    // A node freed with an action still queued: the action is dropped, the object answers
    // as defunct and its parent announces the removal.
    SignalLog log;
    log.Watch(bridge->ObjectFor(page));
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(object), 0));
    // The button leaves its parent's children before NodeGone, so the page announces index 0, its
    // old slot; the action queued just before is dropped, so done keeps one entry.
    page.children.erase(page.children.begin());
    bridge->NodeGone(button);
    bridge->RunDue();
    EXPECT_EQ(button.done.size(), 1u);
    AtkStateSet* states = atk_object_ref_state_set(object);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT));
    g_object_unref(states);
    EXPECT_EQ(log.events, std::vector<std::string>{"children 0"});
    g_object_unref(object);
}

TEST_F(AtkBridgeTest, ChangesAreAnnouncedOnceEach)
{
    bridge->AddWindow(window);
    SignalLog buttonLog, entryLog, barLog, pageLog;
    buttonLog.Watch(bridge->ObjectFor(button));
    entryLog.Watch(bridge->ObjectFor(entry));
    barLog.Watch(bridge->ObjectFor(bar));
    pageLog.Watch(bridge->ObjectFor(page));

    // All changes land before one Refresh: the states are logged checked then focused, the caret
    // move is not among the watched signals, and the second Refresh adds nothing.
    button.states.focused = true;
    button.states.checked = true;
    entry.value = L"/opt/Tessaly 2";
    entry.caret = 3;
    bar.range->current = 4; // under one percent: nothing to say
    bridge->Refresh();
    bridge->Refresh(); // nothing changed since
    EXPECT_EQ(buttonLog.events, (std::vector<std::string>{"state:checked on", "state:focused on"}));
    EXPECT_EQ(entryLog.events, std::vector<std::string>{"insert 12  2"});
    EXPECT_TRUE(barLog.events.empty());

    bar.range->current = 15;
    // From "/opt/Tessaly 2" to "/opt 2" the common start "/opt" and end " 2" stay, so "/Tessaly"
    // is removed at offset 4.
    entry.value = L"/opt 2";
    // Only showing changes on the page, yet the expected log holds both showing off and visible
    // off, after the children change for the node added at index 3.
    page.states.showing = false;
    FakeNode added;
    page.Add(added);
    bridge->Refresh();
    EXPECT_EQ(barLog.events, std::vector<std::string>{"value"});
    EXPECT_EQ(entryLog.events.back(), "remove 4 /Tessaly");
    EXPECT_EQ(pageLog.events, (std::vector<std::string>{"children 3", "state:showing off", "state:visible off"}));
    // `added` is a local freed at the end of the test while the bridge lives until TearDown, so it
    // is unlinked and reported gone first.
    page.children.pop_back();
    bridge->NodeGone(added);
}

} // namespace
