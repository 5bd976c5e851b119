#pragma once
// The model of a single-line text editor: text, caret, selection anchor and the rules for
// keys, typed text and the clipboard. It knows nothing of fonts or windows; painting asks it
// for the text to show, the selection and the caret position measured by the caller's font.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window/Clipboard.h"
#include "platform/window/SyntheticInput.h"

namespace platform {

struct LineEditorOptions {
    bool readOnly = false;
    bool numberOnly = false; // only the digits 0-9 may be entered
    bool password = false;   // shown as passwordChar; never copied out
    wchar_t passwordChar = L'*';
    size_t maxLength = 0; // characters; 0 means no limit
};

// Width in pixels of a piece of the displayed text.
using TextMeasure = std::function<int(std::wstring_view text)>;

class LineEditor {
public:
    explicit LineEditor(LineEditorOptions options = {}) : options_(options) {}

    struct KeyResult {
        bool handled = false;     // the key means something to an editor
        bool textChanged = false; // the text differs from before
    };
    // A key press (WM_KEYDOWN): caret movement, selection, deletion, clipboard shortcuts.
    KeyResult HandleKey(int virtualKey, KeyModifiers modifiers, Clipboard& clipboard);
    // Typed or committed text (WM_CHAR, an IME commit); control characters are ignored.
    // True when the text changed.
    bool InsertText(std::wstring_view text);
    bool Cut(Clipboard& clipboard);
    bool Copy(Clipboard& clipboard) const;
    bool Paste(Clipboard& clipboard);

    // Replaces everything (for the owner setting the text); cut to the maximum length.
    void SetText(std::wstring_view text);
    const std::wstring& Text() const { return text_; }
    void SetOptions(const LineEditorOptions& options);
    const LineEditorOptions& Options() const { return options_; }

    // Positions are character indices 0..size.
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    size_t SelectionStart() const { return std::min(caret_, anchor_); }
    size_t SelectionEnd() const { return std::max(caret_, anchor_); }
    bool HasSelection() const { return caret_ != anchor_; }
    // Moves the caret; with `extend` the anchor stays (shift-click, dragging).
    void SetCaret(size_t position, bool extend);
    void SetSelection(size_t anchor, size_t caret);
    void SelectAll();

    // What the screen shows: the text, or one password character per character.
    std::wstring DisplayText() const;
    // Pixel offset of a position in the displayed text.
    int PositionX(size_t position, const TextMeasure& measure) const;
    // The position whose gap is nearest to x (mouse clicks).
    size_t PositionAtX(int x, const TextMeasure& measure) const;
    // Scrolls so that the caret is inside a view `width` pixels wide; returns the offset
    // to subtract from text positions when painting.
    int ScrollToCaret(int width, const TextMeasure& measure);
    int ScrollOffset() const { return scroll_; }

private:
    bool ReplaceSelection(std::wstring_view insert);
    std::wstring Accepted(std::wstring_view text) const;
    bool DeleteRange(size_t from, size_t to);

    LineEditorOptions options_;
    std::wstring text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    int scroll_ = 0;
};

} // namespace platform
