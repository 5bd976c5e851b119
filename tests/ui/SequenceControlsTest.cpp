// The animated label and button in a live window on the dummy video driver: built by the
// window's builder callback, driven by their control timer, each frame recorded as shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LiveWindowSupport.h"
#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceControlFactory.h"
#include "ui/SequenceLabelUI.h"
#include "uilib/ContainerUI.h"
#include "utils/StringUtils.h"

namespace {

using SkinUI::CSequenceButtonUI;
using SkinUI::CSequenceLabelUI;

// The background image after every tick of the animation timer.
std::vector<std::string> g_shown;

// Records what the animated label and button show in a live window. RecordingLabel lets its base
// class handle each event, then after a timer tick appends its current background image to
// g_shown, so the list holds the frame shown after each tick. AnimatedWindow's builder callback
// makes a RecordingLabel for that exact tag and hands every other tag to CreateSequenceControl,
// which makes the sequence controls or returns null. The fixture clears g_shown before each test,
// opens a window around the given markup, and pumps until a condition holds or two seconds pass.
class RecordingLabel : public CSequenceLabelUI {
public:
    void HandleEvent(SkinUI::UIEvent& event) override
    {
        // The base class goes first, so the image read afterwards is the frame this tick chose.
        CSequenceLabelUI::HandleEvent(event);
        if (event.Type == SkinUI::UIEVENT_TIMER)
            g_shown.push_back(Utils::WideToMultiByte(GetBkImage(), Utils::CP_UTF8));
    }
};

class AnimatedWindow : public SkinUITest::MarkupWindow {
public:
    using MarkupWindow::MarkupWindow;
    SkinUI::ControlPtr CreateControl(std::wstring_view tag) override
    {
        if (tag == L"RecordingLabel") return SkinUI::MakeControl<RecordingLabel>();
        // Gives null for any other tag, as the Label check below shows.
        return SkinUI::CreateSequenceControl(tag);
    }
};

class SequenceControlsTest : public SkinUITest::LiveWindowTest {
protected:
    // g_shown is global and fills from any live RecordingLabel, so each test starts with it empty.
    void SetUp() override { g_shown.clear(); }
    std::unique_ptr<AnimatedWindow> OpenWindow(const std::wstring& body)
    {
        auto window = std::make_unique<AnimatedWindow>(System(), L"<Window size=\"300,200\"><VerticalLayout>" + body +
                                                                     L"</VerticalLayout></Window>");
        EXPECT_FALSE(window->Open().IsNull());
        Pump();
        return window;
    }
    // Pumps until done() or two seconds passed.
    void PumpUntil(const std::function<bool()>& done)
    {
        // The deadline keeps a missing tick from hanging the test; callers check the count again
        // afterwards.
        const uint64_t end = platform::MonotonicMs() + 2000;
        while (!done() && platform::MonotonicMs() < end) PumpFor(2);
    }
};

TEST_F(SequenceControlsTest, TheBuilderCallbackMakesBothTagsInAnyCaseAndNothingElse)
{
    // Tag matching ignores case ("sequencebutton"), but "Sequence" alone matches neither tag and
    // is not created.
    auto window = OpenWindow(L"<SequenceLabel name=\"l\"/><sequencebutton name=\"b\"/><Sequence name=\"x\"/>");
    // GetInterface with the class name gives the typed control, or null for other classes.
    auto* label = static_cast<CSequenceLabelUI*>(window->Find(L"l")->GetInterface(L"SequenceLabel"));
    auto* button = static_cast<CSequenceButtonUI*>(window->Find(L"b")->GetInterface(L"SequenceButton"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(label->GetClass(), L"SequenceLabel");
    EXPECT_NE(label->GetInterface(L"Label"), nullptr);
    EXPECT_EQ(button->GetClass(), L"SequenceButton");
    EXPECT_NE(button->GetInterface(L"Button"), nullptr);
    EXPECT_EQ(window->Find(L"x"), nullptr);
    // CreateSequenceControl makes nothing for a plain Label tag.
    EXPECT_EQ(SkinUI::CreateSequenceControl(L"Label"), nullptr);
    // The defaults: a label loops forward every 30 ms, a button goes back and forth every 60 ms.
    EXPECT_EQ(label->GetSequenceSpan(), 30);
    EXPECT_FALSE(label->GetAnimation().GetFrames().GetRoundTrip());
    EXPECT_TRUE(label->GetAnimation().GetFrames().GetLoop());
    EXPECT_EQ(button->GetSequenceSpan(), 60);
    EXPECT_TRUE(button->GetAnimation().GetFrames().GetRoundTrip());
}

TEST_F(SequenceControlsTest, AttributesSetTheAnimationAndTheRestGoToTheBaseClass)
{
    // Attribute names ignore case, except that SequenceBkImage is not taken on m below. The flag
    // values "FALSE", "no" and "False" all leave their flags on.
    auto window =
        OpenWindow(LR"(<SequenceLabel name="l" sequencebkimage="a\%.3d.png" SEQUENCECOUNT="25" SequenceSpan="40"
        sequenceloop="FALSE" sequenceround="no" autostart="False" text="t" bkcolor="#FF112233"/>
      <SequenceLabel name="m" SequenceBkImage="ignored" sequenceloop="false" sequenceround="false"/>)");
    auto* l = static_cast<CSequenceLabelUI*>(window->Find(L"l"));
    EXPECT_EQ(l->GetSequenceImage(), L"a\\%.3d.png");
    EXPECT_EQ(l->GetSequenceCount(), 25);
    EXPECT_EQ(l->GetSequenceSpan(), 40);
    // Only the exact text "false" turns a flag off.
    EXPECT_TRUE(l->GetAnimation().GetFrames().GetLoop());
    EXPECT_TRUE(l->GetAnimation().GetFrames().GetRoundTrip());
    EXPECT_TRUE(l->GetAnimation().IsAutoStart());
    EXPECT_EQ(l->GetText(), L"t");
    // text and bkcolor are not sequence attributes and reach the label's base class.
    EXPECT_EQ(l->GetBkColor(), 0xFF112233u);
    auto* m = static_cast<CSequenceLabelUI*>(window->Find(L"m"));
    EXPECT_EQ(m->GetSequenceImage(), L""); // the pattern's name is compared exactly
    EXPECT_FALSE(m->GetAnimation().GetFrames().GetLoop());
    EXPECT_FALSE(m->GetAnimation().GetFrames().GetRoundTrip());
}

TEST_F(SequenceControlsTest, TheFourFrameOrdersAndASingleFrame)
{
    struct Case {
        const wchar_t* flags;
        int count;
        std::vector<std::string> frames; // the first ticks
        bool stops;                      // no tick after these
    };
    // Each case runs at 1 ms per frame over four frames, f0 to f3, except the last case, whose
    // single frame repeats f0.
    const Case cases[] = {
        {L"sequenceloop=\"true\" sequenceround=\"false\"", 4, {"f0", "f1", "f2", "f3", "f0", "f1", "f2"}, false},
        {L"sequenceloop=\"false\" sequenceround=\"false\"", 4, {"f0", "f1", "f2", "f3", "f3"}, true},
        {L"sequenceloop=\"true\" sequenceround=\"true\"",
         4,
         {"f0", "f1", "f2", "f3", "f2", "f1", "f0", "f1", "f2"},
         false},
        {L"sequenceloop=\"false\" sequenceround=\"true\"", 4, {"f0", "f1", "f2", "f3", "f2", "f1", "f1"}, true},
        {L"sequenceloop=\"true\" sequenceround=\"false\"", 1, {"f0", "f0", "f0", "f0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToMultiByte(c.flags, Utils::CP_UTF8) + " count " + std::to_string(c.count));
        g_shown.clear();
        auto window = OpenWindow(std::wstring(L"<RecordingLabel name=\"l\" sequencebkimage=\"f%d\" sequencespan=\"1\" "
                                              L"autostart=\"true\" sequencecount=\"") +
                                 std::to_wstring(c.count) + L"\" " + c.flags + L"/>");
        // Waits until there are as many ticks as the expected list holds.
        PumpUntil([&] { return g_shown.size() >= c.frames.size(); });
        if (c.stops) {
            // The tick that ends the sequence leaves the last frame and no further tick comes.
            PumpFor(40);
            EXPECT_EQ(g_shown, c.frames);
        } else {
            ASSERT_GE(g_shown.size(), c.frames.size());
            // A running animation keeps ticking, so only its first ticks are compared.
            EXPECT_EQ(std::vector<std::string>(g_shown.begin(), g_shown.begin() + c.frames.size()), c.frames);
        }
    }
}

TEST_F(SequenceControlsTest, WithoutAPatternTheImageStaysButEveryTickIsNotified)
{
    auto window = OpenWindow(LR"(<SequenceLabel name="l" bkimage="still.png" sequencecount="3" sequencespan="1"
                                  autostart="true"/>)");
    // Each tick is also sent to the window as a "timer" note, even when no image changes.
    PumpUntil([&] { return window->Notes("timer").size() >= 5; });
    ASSERT_GE(window->Notes("timer").size(), 5u);
    // The first note names the control l.
    EXPECT_EQ(window->Notes("timer").front(), "timer l 2100");
    EXPECT_EQ(window->Find(L"l")->GetBkImage(), L"still.png");
}

TEST_F(SequenceControlsTest, StartBeginsAtFrameZeroAndRestartsAStoppedAnimation)
{
    auto window = OpenWindow(LR"(<RecordingLabel name="l" sequencebkimage="f%d" sequencecount="3" sequencespan="1"
                                  sequenceloop="false"/>)");
    auto* label = static_cast<CSequenceLabelUI*>(window->Find(L"l"));
    // Without autostart, nothing ticks.
    PumpFor(10);
    EXPECT_TRUE(g_shown.empty()); // no autostart: idle until started
    label->Start();
    PumpUntil([&] { return g_shown.size() >= 4; });
    PumpFor(40);
    // Three frames and no loop: f0, f1, f2, and then the ending tick leaves f2 shown.
    EXPECT_EQ(g_shown, (std::vector<std::string>{"f0", "f1", "f2", "f2"}));
    g_shown.clear();
    label->Start(); // the stopped timer runs again
    PumpUntil([&] { return g_shown.size() >= 2; });
    // Start on a running animation makes its next tick show f0 again.
    label->Start(); // while running: back to the first frame
    const size_t restartAt = g_shown.size();
    PumpUntil([&] { return g_shown.size() >= restartAt + 1; });
    ASSERT_GT(g_shown.size(), restartAt);
    EXPECT_EQ(g_shown[0], "f0");
    // Both the first tick after the second Start and the first tick after the third Start show f0.
    EXPECT_EQ(g_shown[restartAt], "f0");
}

TEST_F(SequenceControlsTest, ARemovedAnimationStopsTicking)
{
    auto window = OpenWindow(LR"(<HorizontalLayout name="row"><RecordingLabel name="l" sequencebkimage="f%d"
        sequencecount="3" sequencespan="1" autostart="true"/></HorizontalLayout>)");
    PumpUntil([&] { return g_shown.size() >= 2; });
    auto* row = static_cast<SkinUI::CContainerUI*>(window->Find(L"row")->GetInterface(L"Container"));
    ASSERT_NE(row, nullptr);
    // Removing the row's children removes the label, and its timer must stop with it.
    row->RemoveAll();
    const size_t before = g_shown.size();
    PumpFor(20);
    EXPECT_EQ(g_shown.size(), before);
    // The timer notes came only from this label's ticks, so their count matches g_shown.
    EXPECT_EQ(window->Notes("timer").size(), before);
}

} // namespace
