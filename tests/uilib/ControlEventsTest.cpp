// The standard controls in a live window: options and check boxes, and the edit box with
// its editor (keys, typed and composed text, the mouse, limits and notifications).

#include <gtest/gtest.h>

#include <memory>

#include "LiveWindowSupport.h"
#include "platform/window/WindowSystem.h"
#include "uilib/EditUI.h"
#include "uilib/EditWnd.h"
#include "uilib/OptionUI.h"

namespace SkinUITest {
namespace {

using namespace platform;

// Runs against a live window system; the base supplies System, Input, Pump, PumpFor and Click.
class ControlEventsTest : public LiveWindowTest {
protected:
    std::unique_ptr<MarkupWindow> OpenWindow(const std::wstring& markup)
    {
        // Each call builds a new window from the markup, checks that opening gave a real handle,
        // and pumps so that layout and the first messages finish before the test acts.
        auto window = std::make_unique<MarkupWindow>(System(), markup);
        EXPECT_FALSE(window->Open().IsNull());
        Pump();
        return window;
    }
};

// Three options share group g, the first selected and the last disabled, with an ungrouped check
// box between them; each is 50 pixels wide.
const wchar_t* const kOptions = LR"(<Window size="300,100"><HorizontalLayout>
    <Option name="o1" group="g" width="50" selected="true"/>
    <Option name="o2" group="g" width="50"/>
    <CheckBox name="cb" width="50"/>
    <Option name="off" group="g" width="50" enabled="false"/>
  </HorizontalLayout></Window>)";

SkinUI::COptionUI* Option(MarkupWindow& window, std::wstring_view name)
{
    // The name must exist, since Find's result is used without a check; the Option interface is
    // also answered by the check box.
    return static_cast<SkinUI::COptionUI*>(window.Find(name)->GetInterface(L"Option"));
}

TEST_F(ControlEventsTest, GroupedOptionsExcludeEachOtherAndReportOnlyTheNewSelection)
{
    auto window = OpenWindow(kOptions);
    EXPECT_TRUE(Option(*window, L"o1")->IsSelected());
    EXPECT_TRUE(window->Notes("selectchanged").empty()); // selected in markup, before anyone listened
    // Selecting o2 takes the selection away from o1 in the same group.
    Click(*window, L"o2");
    EXPECT_FALSE(Option(*window, L"o1")->IsSelected());
    EXPECT_TRUE(Option(*window, L"o2")->IsSelected());
    Click(*window, L"o2"); // a selected grouped option stays selected
    // A disabled option ignores the click and sends no click note.
    Click(*window, L"off");
    EXPECT_TRUE(Option(*window, L"o2")->IsSelected());
    // Each note reads as its type, the control name and 0; both clicks on o2 are reported, and
    // none for off.
    EXPECT_EQ(window->Notes("click"), (std::vector<std::string>{"click o2 0", "click o2 0"}));
    // Only o2 becoming selected is reported: o1 losing the selection and the repeat click add
    // nothing.
    EXPECT_EQ(window->Notes("selectchanged"), std::vector<std::string>{"selectchanged o2 0"});
}

TEST_F(ControlEventsTest, ACheckBoxTogglesOnEachClickAndEachChangeIsReported)
{
    auto window = OpenWindow(kOptions);
    Click(*window, L"cb");
    EXPECT_TRUE(Option(*window, L"cb")->IsSelected());
    Click(*window, L"cb");
    EXPECT_FALSE(Option(*window, L"cb")->IsSelected());
    // Each toggle, on and off, sends one selectchanged note.
    EXPECT_EQ(window->Notes("selectchanged").size(), 2u);
    // Space on the focused box toggles it too.
    Input().KeyPress(window->GetHWND(), VK_SPACE);
    // The key must be pumped before the state is read.
    Pump();
    EXPECT_TRUE(Option(*window, L"cb")->IsSelected());
}

// --- the edit box -------------------------------------------------------------------------

struct Step {
    const char* text = nullptr; // typed text, or
    int key = 0;                // a key press
    KeyModifiers modifiers{};
};
// Builds a typing step; the key fields stay 0.
Step Type(const char* text)
{
    return Step{text};
}
Step Key(int key, bool shift = false, bool control = false)
{
    // Builds a key press; the modifiers are shift, control, then a third flag that is always false
    // here.
    return Step{nullptr, key, KeyModifiers{shift, control, false}};
}

std::wstring EditMarkup(const std::wstring& attributes)
{
    // The button after the edit gives the Tab key somewhere to move the focus.
    return L"<Window size=\"300,100\"><HorizontalLayout><Edit name=\"e\" width=\"200\" height=\"30\" " + attributes +
           L"/><Button name=\"other\" width=\"50\"/></HorizontalLayout></Window>";
}

TEST_F(ControlEventsTest, TheEditorFollowsTheKeysAndTheBoxRules)
{
    // One scenario: edit attributes, the input steps, then the expected box text and caret index.
    struct Case {
        const char* what;
        std::wstring attributes;
        std::vector<Step> steps;
        std::wstring text;
        size_t caret;
    };
    // Traces: in shift+home selects, all of abcd is selected and Z replaces it, leaving Z with the
    // caret at 1. In copy and paste, ctrl+A and ctrl+C copy ab, End collapses the selection at 2,
    // and ctrl+V inserts ab there, giving abab with the caret at 4. In unicode, six UTF-8 bytes
    // arrive as two UTF-16 characters, so the caret counts characters.
    const std::vector<Case> cases = {
        {"typing", L"", {Type("abc")}, L"abc", 3},
        {"home then typing", L"", {Type("abc"), Key(VK_HOME), Type("X")}, L"Xabc", 1},
        {"left and backspace", L"", {Type("abc"), Key(VK_LEFT), Key(VK_LEFT), Key(VK_BACK)}, L"bc", 0},
        {"delete at the caret", L"", {Type("abc"), Key(VK_HOME), Key(VK_DELETE)}, L"bc", 0},
        {"shift+home selects", L"", {Type("abcd"), Key(VK_HOME, true), Type("Z")}, L"Z", 1},
        {"shift+end then delete", L"", {Type("abc"), Key(VK_HOME), Key(VK_END, true), Key(VK_DELETE)}, L"", 0},
        {"ctrl+a replaces", L"", {Type("abc"), Key('A', false, true), Type("q")}, L"q", 1},
        {"copy and paste",
         L"",
         {Type("ab"), Key('A', false, true), Key('C', false, true), Key(VK_END), Key('V', false, true)},
         L"abab",
         4},
        {"maximum length", L"maxchar=\"3\"", {Type("abcdef")}, L"abc", 3},
        {"number only", L"numberonly=\"true\"", {Type("a1b2")}, L"12", 2},
        {"read only", L"readonly=\"true\" text=\"xy\"", {Type("abc"), Key(VK_BACK)}, L"xy", 2},
        {"unicode", L"", {Type("\xe4\xbd\xa0\xe5\xa5\xbd")}, L"\u4f60\u597d", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case, so no text, selection or focus carries over from the case
        // before.
        auto window = OpenWindow(EditMarkup(c.attributes));
        const WindowHandle w = window->GetHWND();
        // Clicking the box opens its editor window, which the steps are sent to.
        Click(*window, L"e");
        auto* edit = static_cast<SkinUI::CEditUI*>(window->Find(L"e"));
        ASSERT_NE(edit->GetEditWindow(), nullptr);
        for (const Step& step : c.steps) {
            if (step.text) Input().Text(w, step.text);
            else Input().KeyPress(w, step.key, step.modifiers);
            // Each step is pumped before the next, so the editor handles them in order.
            Pump();
        }
        EXPECT_EQ(edit->GetText(), c.text);
        EXPECT_EQ(edit->GetEditWindow()->Editor().Caret(), c.caret);
    }
}

TEST_F(ControlEventsTest, EditingReportsEachChangeAndReturn)
{
    auto window = OpenWindow(EditMarkup(L""));
    const WindowHandle w = window->GetHWND();
    Click(*window, L"e");
    Input().Text(w, "ab");
    Input().KeyPress(w, VK_LEFT); // moves, changes nothing
    Input().KeyPress(w, VK_RETURN);
    Pump();
    // Two reports for the two typed characters; Return produces its own note and is not reported
    // as a text change.
    EXPECT_EQ(window->Notes("textchanged"), (std::vector<std::string>{"textchanged e 0", "textchanged e 0"}));
    EXPECT_EQ(window->Notes("return"), std::vector<std::string>{"return e 0"});
}

TEST_F(ControlEventsTest, ThePasswordBoxShowsItsCharacterAndNeverCopiesOut)
{
    auto window = OpenWindow(EditMarkup(L"password=\"true\""));
    const WindowHandle w = window->GetHWND();
    Click(*window, L"e");
    Input().Text(w, "pw");
    // The clipboard is preset so that a copy that did happen would show.
    System().GetClipboard().SetText(L"before");
    Input().KeyPress(w, 'A', KeyModifiers{false, true, false});
    Input().KeyPress(w, 'C', KeyModifiers{false, true, false});
    Pump();
    auto* edit = static_cast<SkinUI::CEditUI*>(window->Find(L"e"));
    EXPECT_EQ(edit->GetText(), L"pw");
    // The editor shows one asterisk per character while the box keeps the real text.
    EXPECT_EQ(edit->GetEditWindow()->Editor().DisplayText(), L"**");
    EXPECT_EQ(System().GetClipboard().GetText(), L"before");
}

TEST_F(ControlEventsTest, ACompositionShowsUntilTheInputMethodCommitsIt)
{
    auto window = OpenWindow(EditMarkup(L""));
    const WindowHandle w = window->GetHWND();
    Click(*window, L"e");
    // A composition of ni with its cursor at 2 is displayed but not yet entered.
    Input().Composition(w, "ni", 2);
    Pump();
    auto* edit = static_cast<SkinUI::CEditUI*>(window->Find(L"e"));
    EXPECT_EQ(edit->GetText(), L""); // composing is not yet text
    // Ending the composition and then committing the text is what finally changes the box, and
    // only that commit is reported.
    Input().Composition(w, "", 0);
    Input().Text(w, "\xe4\xbd\xa0");
    Pump();
    EXPECT_EQ(edit->GetText(), L"\u4f60");
    EXPECT_EQ(window->Notes("textchanged").size(), 1u);
}

TEST_F(ControlEventsTest, TheMousePlacesTheCaretAndDraggingSelects)
{
    auto window = OpenWindow(EditMarkup(L"text=\"hello world\""));
    const WindowHandle w = window->GetHWND();
    auto* edit = static_cast<SkinUI::CEditUI*>(window->Find(L"e"));
    Click(*window, L"e");
    ASSERT_NE(edit->GetEditWindow(), nullptr);
    const Rect area = edit->GetEditWindow()->GetPos();
    // Aim at the vertical middle of the editor's own area, just inside each edge.
    const int y = (area.top + area.bottom) / 2;
    Input().Click(w, Point{area.left + 1, y});
    Pump();
    // A click at the left edge puts the caret before the first character.
    EXPECT_EQ(edit->GetEditWindow()->Editor().Caret(), 0u);
    Input().MouseButton(w, MouseButton::Left, true, Point{area.left + 1, y});
    Input().MouseMove(w, Point{area.right - 1, y});
    Input().MouseButton(w, MouseButton::Left, false, Point{area.right - 1, y});
    Pump();
    EXPECT_EQ(edit->GetEditWindow()->Editor().SelectionStart(), 0u);
    // Dragging from the left edge to the right edge selects all 11 characters of hello world.
    EXPECT_EQ(edit->GetEditWindow()->Editor().SelectionEnd(), 11u);
}

TEST_F(ControlEventsTest, TheEditorClosesWhenTheFocusMovesOnAndFollowsTheBoxText)
{
    auto window = OpenWindow(EditMarkup(L""));
    auto* edit = static_cast<SkinUI::CEditUI*>(window->Find(L"e"));
    Click(*window, L"e");
    ASSERT_NE(edit->GetEditWindow(), nullptr);
    // Text set on the box while its editor is open is passed on to the editor.
    edit->SetText(L"set");
    EXPECT_EQ(edit->GetEditWindow()->Editor().Text(), L"set");
    // Tab moves the focus to the button, which closes the editor.
    Input().KeyPress(window->GetHWND(), VK_TAB);
    Pump();
    EXPECT_EQ(edit->GetEditWindow(), nullptr);
    EXPECT_EQ(window->GetManager().GetFocus()->GetName(), L"other");
    // Losing the keyboard to another window closes it too.
    Click(*window, L"e");
    ASSERT_NE(edit->GetEditWindow(), nullptr);
    // The window losing the keyboard focus closes the editor as well.
    Input().FocusLost(window->GetHWND());
    Pump();
    EXPECT_EQ(edit->GetEditWindow(), nullptr);
}

TEST_F(ControlEventsTest, TheCaretBlinksOnAControlTimerThatNoListenerHears)
{
    auto window = OpenWindow(EditMarkup(L""));
    Click(*window, L"e");
    auto* edit = static_cast<SkinUI::CEditUI*>(window->Find(L"e"));
    ASSERT_NE(edit->GetEditWindow(), nullptr);
    const Rect area = edit->GetEditWindow()->GetPos();
    std::vector<Rect> presented;
    // Records every rectangle the system presents from now on.
    System().SetPresentListener([&](WindowHandle, const std::vector<Rect>& rects) {
        presented.insert(presented.end(), rects.begin(), rects.end());
    });
    // Pumps for one blink interval plus a 100 ms margin, so exactly one blink falls inside.
    PumpFor(static_cast<int>(SkinUI::CEditWnd::kCaretBlinkMs) + 100);
    EXPECT_EQ(presented, std::vector<Rect>{area}); // the caret area alone, once
    // The caret timer belongs to the control, so listeners receive no timer note.
    EXPECT_TRUE(window->Notes("timer").empty());
}

TEST_F(ControlEventsTest, ADisabledEditDoesNotOpen)
{
    auto window = OpenWindow(EditMarkup(L"enabled=\"false\""));
    Click(*window, L"e");
    // A disabled box ignores the click and opens no editor.
    EXPECT_EQ(static_cast<SkinUI::CEditUI*>(window->Find(L"e"))->GetEditWindow(), nullptr);
}

} // namespace
} // namespace SkinUITest
