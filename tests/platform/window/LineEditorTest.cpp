/*
 * Tests LineEditor, a single-line text model. Keys go through HandleKey with modifiers and a
 * Clipboard, and typed or IME text goes through InsertText. Table cases check the final text,
 * selection and clipboard after each step sequence, under read-only, number-only, password and
 * maximum-length options. Further tests cover the handled and textChanged flags, the password
 * mask, mapping between character positions and pixel x under an injected width function, caret
 * scrolling, and truncation by the maximum length.
 */
#include <gtest/gtest.h>

#include "platform/window/LineEditor.h"
#include "platform/window/WindowMessages.h"

namespace platform {
namespace {

// Keeps clipboard text in memory. SetText always succeeds, so a clipboard left unchanged in a case
// means the editor chose not to write.
class FakeClipboard : public Clipboard {
public:
    std::wstring GetText() override { return text; }
    bool SetText(std::wstring_view t) override
    {
        text = t;
        return true;
    }
    std::wstring text;
};

// One step: a key (with modifiers) or typed text.
struct Step {
    // A zero key marks a typed-text step.
    int key = 0;
    KeyModifiers modifiers{};
    std::wstring typed;
};
Step K(int key)
{
    return Step{key, {}, {}};
}
Step Shift(int key)
{
    // In these helpers the first KeyModifiers flag is used for Shift and the second for Ctrl.
    return Step{key, KeyModifiers{true, false, false}, {}};
}
Step Ctrl(int key)
{
    return Step{key, KeyModifiers{false, true, false}, {}};
}
Step T(std::wstring text)
{
    return Step{0, {}, std::move(text)};
}

// The selection is expected as start no greater than end, whichever way it was extended; with
// shift-left twice from the end of abcd it is 2,4.
struct EditCase {
    const char* name;
    LineEditorOptions options;
    std::wstring initial;
    std::wstring clipboard;
    std::vector<Step> steps;
    std::wstring text;
    size_t selectionStart;
    size_t selectionEnd;
    std::wstring clipboardAfter;
};

LineEditorOptions ReadOnly()
{
    // Option fields in order: read-only, number-only, password, mask character and maximum length.
    // A maximum length of 0 matches the default-built cases, which type without a limit.
    return {true, false, false, L'*', 0};
}
LineEditorOptions NumberOnly()
{
    return {false, true, false, L'*', 0};
}
LineEditorOptions Password()
{
    return {false, false, true, L'*', 0};
}
LineEditorOptions MaxLength(size_t n)
{
    return {false, false, false, L'*', n};
}

TEST(LineEditor, KeySequences)
{
    // SetText leaves the caret at the end of the text. With a maximum of 5, "ab" has room for 3
    // pasted characters, giving 123ab. With a maximum of 3, replacing the selected c in abc leaves
    // room for one typed character, giving abX.
    const std::vector<EditCase> cases = {
        {"typing appends at the caret", {}, L"", L"", {T(L"abc")}, L"abc", 3, 3, L""},
        {"home then typing inserts in front", {}, L"bc", L"", {K(VK_HOME), T(L"a")}, L"abc", 1, 1, L""},
        {"left and right move one character",
         {},
         L"abc",
         L"",
         {K(VK_LEFT), K(VK_LEFT), K(VK_RIGHT), T(L"X")},
         L"abXc",
         3,
         3,
         L""},
        {"left stops at the start", {}, L"ab", L"", {K(VK_LEFT), K(VK_LEFT), K(VK_LEFT)}, L"ab", 0, 0, L""},
        {"shift extends the selection", {}, L"abcd", L"", {Shift(VK_LEFT), Shift(VK_LEFT)}, L"abcd", 2, 4, L""},
        {"shift home selects to the start", {}, L"abcd", L"", {K(VK_LEFT), Shift(VK_HOME)}, L"abcd", 0, 3, L""},
        {"left collapses a selection to its start", {}, L"abcd", L"", {Ctrl('A'), K(VK_LEFT)}, L"abcd", 0, 0, L""},
        {"right collapses a selection to its end",
         {},
         L"abcd",
         L"",
         {K(VK_HOME), Shift(VK_RIGHT), K(VK_RIGHT)},
         L"abcd",
         1,
         1,
         L""},
        {"backspace deletes before the caret", {}, L"abc", L"", {K(VK_BACK)}, L"ab", 2, 2, L""},
        {"backspace at the start does nothing", {}, L"abc", L"", {K(VK_HOME), K(VK_BACK)}, L"abc", 0, 0, L""},
        {"delete removes after the caret", {}, L"abc", L"", {K(VK_HOME), K(VK_DELETE)}, L"bc", 0, 0, L""},
        {"delete at the end does nothing", {}, L"abc", L"", {K(VK_DELETE)}, L"abc", 3, 3, L""},
        {"typing replaces the selection",
         {},
         L"abcd",
         L"",
         {Shift(VK_LEFT), Shift(VK_LEFT), T(L"Z")},
         L"abZ",
         3,
         3,
         L""},
        {"backspace removes the selection", {}, L"abcd", L"", {Ctrl('A'), K(VK_BACK)}, L"", 0, 0, L""},
        {"copy keeps the text", {}, L"abcd", L"", {Shift(VK_LEFT), Ctrl('C')}, L"abcd", 3, 4, L"d"},
        {"cut removes the selection", {}, L"abcd", L"", {K(VK_HOME), Shift(VK_RIGHT), Ctrl('X')}, L"bcd", 0, 0, L"a"},
        {"shift delete cuts", {}, L"abcd", L"", {Shift(VK_LEFT), Shift(VK_DELETE)}, L"abc", 3, 3, L"d"},
        {"paste inserts at the caret", {}, L"ad", L"bc", {K(VK_LEFT), Ctrl('V')}, L"abcd", 3, 3, L"bc"},
        {"shift insert pastes", {}, L"", L"xy", {Shift(VK_INSERT)}, L"xy", 2, 2, L"xy"},
        {"paste keeps only the first line", {}, L"", L"one\r\ntwo", {Ctrl('V')}, L"one", 3, 3, L"one\r\ntwo"},
        {"control characters are not typed", {}, L"", L"", {T(std::wstring(L"a\tb\x08\r"))}, L"ab", 2, 2, L""},
        {"IME commit is typed text", {}, L"", L"", {T(L"\u4E2D\u6587")}, L"\u4E2D\u6587", 2, 2, L""},
        {"read-only refuses typing and deleting",
         ReadOnly(),
         L"abc",
         L"zz",
         {T(L"x"), K(VK_BACK), K(VK_HOME), K(VK_DELETE), Ctrl('V')},
         L"abc",
         0,
         0,
         L"zz"},
        {"read-only still copies and moves",
         ReadOnly(),
         L"abc",
         L"",
         {Shift(VK_HOME), Ctrl('C'), Ctrl('X')},
         L"abc",
         0,
         3,
         L"abc"},
        {"number-only drops other characters", NumberOnly(), L"", L"", {T(L"1a2-3")}, L"123", 3, 3, L""},
        {"number-only refuses a paste with other characters",
         NumberOnly(),
         L"1",
         L"2x",
         {Ctrl('V')},
         L"1",
         1,
         1,
         L"2x"},
        {"number-only pastes digits", NumberOnly(), L"1", L"23", {Ctrl('V')}, L"123", 3, 3, L"23"},
        {"password text is never copied",
         Password(),
         L"secret",
         L"old",
         {Ctrl('A'), Ctrl('C'), Ctrl('X')},
         L"secret",
         0,
         6,
         L"old"},
        {"maximum length stops typing", MaxLength(4), L"abc", L"", {T(L"def")}, L"abcd", 4, 4, L""},
        {"maximum length cuts a paste",
         MaxLength(5),
         L"ab",
         L"12345",
         {K(VK_HOME), Ctrl('V')},
         L"123ab",
         3,
         3,
         L"12345"},
        {"maximum length counts the replaced selection",
         MaxLength(3),
         L"abc",
         L"",
         {Shift(VK_LEFT), T(L"XY")},
         L"abX",
         3,
         3,
         L""},
    };
    for (const EditCase& c : cases) {
        // Names the case in any failure, since all cases run inside one test.
        SCOPED_TRACE(c.name);
        LineEditor editor(c.options);
        editor.SetText(c.initial);
        FakeClipboard clipboard;
        clipboard.text = c.clipboard;
        for (const Step& step : c.steps) {
            // Every key in the table must report handled, even when it changes nothing.
            if (step.key) EXPECT_TRUE(editor.HandleKey(step.key, step.modifiers, clipboard).handled);
            else editor.InsertText(step.typed);
        }
        EXPECT_EQ(editor.Text(), c.text);
        EXPECT_EQ(editor.SelectionStart(), c.selectionStart);
        EXPECT_EQ(editor.SelectionEnd(), c.selectionEnd);
        // Shows whether a copy or cut wrote the clipboard; read-only cut and password copy must
        // leave it as it was.
        EXPECT_EQ(clipboard.text, c.clipboardAfter);
    }
}

TEST(LineEditor, ReportsWhetherAKeyChangedTheText)
{
    LineEditor editor;
    editor.SetText(L"ab");
    FakeClipboard clipboard;
    // Backspace deletes b, left moves the caret to 0, and a second backspace at the start changes
    // nothing. Q without modifiers is unhandled because text arrives through InsertText.
    EXPECT_TRUE(editor.HandleKey(VK_BACK, {}, clipboard).textChanged);
    EXPECT_FALSE(editor.HandleKey(VK_LEFT, {}, clipboard).textChanged);
    EXPECT_FALSE(editor.HandleKey(VK_BACK, {}, clipboard).textChanged);
    EXPECT_FALSE(editor.HandleKey('Q', {}, clipboard).handled);
}

TEST(LineEditor, PasswordShowsMaskAndPositionsUseTheShownText)
{
    LineEditorOptions options;
    options.password = true;
    options.passwordChar = L'\u25CF';
    LineEditor editor(options);
    editor.SetText(L"wide");
    EXPECT_EQ(editor.DisplayText(), std::wstring(4, L'\u25CF'));
    // Every shown character 7 pixels wide.
    const TextMeasure measure = [](std::wstring_view t) { return static_cast<int>(t.size()) * 7; };
    EXPECT_EQ(editor.PositionX(2, measure), 14);
    EXPECT_EQ(editor.PositionAtX(17, measure), 2u);
    EXPECT_EQ(editor.PositionAtX(19, measure), 3u);
    EXPECT_EQ(editor.PositionAtX(-5, measure), 0u);
    EXPECT_EQ(editor.PositionAtX(500, measure), 4u);
}

TEST(LineEditor, ScrollingKeepsTheCaretInView)
{
    LineEditor editor;
    editor.SetText(L"0123456789");
    const TextMeasure measure = [](std::wstring_view t) { return static_cast<int>(t.size()) * 10; };
    // The caret at 100 px in a 50 px view gives a scroll of 51, which puts the caret just inside
    // the right edge. Moving the caret to 20 px, left of that scroll, scrolls back to 20. Text
    // that fits needs no scroll.
    EXPECT_EQ(editor.ScrollToCaret(50, measure), 51); // caret at 100 px, view 50 px wide
    editor.SetCaret(2, false);
    EXPECT_EQ(editor.ScrollToCaret(50, measure), 20);
    editor.SetText(L"ab");
    EXPECT_EQ(editor.ScrollToCaret(50, measure), 0);
}

TEST(LineEditor, SetTextAndOptionsRespectTheMaximumLength)
{
    LineEditor editor(MaxLength(3));
    editor.SetText(L"abcdef");
    EXPECT_EQ(editor.Text(), L"abc");
    // Narrowing the options cuts the existing text, and SetCaret clamps 99 to the new length of 2.
    editor.SetOptions(MaxLength(2));
    EXPECT_EQ(editor.Text(), L"ab");
    editor.SetCaret(99, false);
    EXPECT_EQ(editor.Caret(), 2u);
}

} // namespace
} // namespace platform
