#pragma once
// The editor that sits over an edit box while it is being edited: a single-line editing
// model (caret, selection, clipboard, password, maximum length, number-only) painted over
// the control, fed by the box's keyboard and mouse events and the window's IME messages.

#include <string>

#include "platform/window/LineEditor.h"
#include "uilib/UIDefs.h"

namespace platform {
class Canvas;
}

namespace SkinUI {

class CEditUI;

class CEditWnd : public IMessageFilterUI {
public:
    // Opens over the box: its text, the caret at the end (or everything selected with
    // auto-select-all), the caret blinking on a control timer.
    explicit CEditWnd(CEditUI& owner);
    ~CEditWnd() override;
    CEditWnd(const CEditWnd&) = delete;
    CEditWnd& operator=(const CEditWnd&) = delete;

    // The editing rectangle: the text rectangle, one text line high, clipped by the ancestors.
    RECT GetPos() const;
    platform::LineEditor& Editor() { return m_editor; }
    // No key or press has reached the editor since it opened.
    bool IsUntouched() const { return m_untouched; }
    void SetText(std::wstring_view text);
    void SetOptions(const platform::LineEditorOptions& options);

    // True when the key meant something to the editor.
    bool OnKeyDown(int virtualKey);
    bool OnChar(wchar_t ch);
    // A press at a point of the window: moves the caret there (extends with shift); a double
    // click selects everything.
    void OnButtonDown(POINT pt, bool extend, bool doubleClick);
    // Dragging with the button held extends the selection.
    void OnMouseDrag(POINT pt);
    void OnCaretTimer();
    void Paint(platform::Canvas& dc);

    // The window's IME composition and the window losing the keyboard.
    intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

    static constexpr unsigned kCaretTimerKey = 12;
    static constexpr uint32_t kCaretBlinkMs = 530;

private:
    platform::TextMeasure Measure() const;
    size_t PositionAt(POINT pt);
    // How far right of the left edge a text that fits starts: centre and right alignment.
    int AlignmentOffset(const std::wstring& shown, const platform::TextMeasure& measure) const;
    // After an edit: the box takes the text and tells "textchanged".
    void AfterChange(bool textChanged);
    void ShowCaret();

    CEditUI& m_owner;
    platform::LineEditor m_editor;
    std::wstring m_composition;
    bool m_caretVisible = true;
    bool m_untouched = true;
};

} // namespace SkinUI
