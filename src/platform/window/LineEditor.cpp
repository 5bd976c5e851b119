/*
 * Applies keys, typed text and clipboard operations to the editor's text, caret and anchor, and
 * maps character positions to pixels through a measure the caller supplies. Every edit ends in
 * ReplaceSelection or DeleteRange, and both collapse the selection to a single caret afterwards.
 * Only ReplaceSelection enforces maxLength, and Accepted filters out control characters and, with
 * numberOnly, anything that is not a digit. Painting calls DisplayText, PositionX and
 * ScrollToCaret, which measure prefixes of the displayed text, so a masked password is measured as
 * it is actually drawn.
 */
#include "platform/window/LineEditor.h"

#include <algorithm>

#include "platform/window/WindowMessages.h"

namespace platform {

// Navigation and editing keys are handled whatever modifiers are held. The letter shortcuts
// further down need control held and alt released, so control+alt+letter comes back unhandled.
LineEditor::KeyResult LineEditor::HandleKey(int virtualKey, KeyModifiers modifiers, Clipboard& clipboard)
{
    const bool shift = modifiers.shift;
    switch (virtualKey) {
    // Home and End ignore control. With shift the anchor stays where it is, so the selection
    // extends to the start or end of the line.
    case VK_HOME: SetCaret(0, shift); return {true, false};
    case VK_END: SetCaret(text_.size(), shift); return {true, false};
    case VK_LEFT:
        // Without shift a selection collapses to its start rather than moving past it.
        if (!shift && HasSelection()) SetCaret(SelectionStart(), false);
        else SetCaret(caret_ > 0 ? caret_ - 1 : 0, shift);
        return {true, false};
    case VK_RIGHT:
        // Mirrors VK_LEFT: without shift a selection collapses to its end. At the end of the text,
        // min keeps the caret at size.
        if (!shift && HasSelection()) SetCaret(SelectionEnd(), false);
        else SetCaret(std::min(caret_ + 1, text_.size()), shift);
        return {true, false};
    case VK_BACK:
        // Read-only still reports the key as handled, with no text change.
        if (options_.readOnly) return {true, false};
        if (HasSelection()) return {true, ReplaceSelection({})};
        // With no selection, removes the one character before the caret. At position 0 the &&
        // short-circuits and nothing changes.
        return {true, caret_ > 0 && DeleteRange(caret_ - 1, caret_)};
    case VK_DELETE:
        // Shift+Delete is a cut and is tested before readOnly, but Cut refuses on its own when the
        // editor is read-only.
        if (shift) return {true, Cut(clipboard)};
        if (options_.readOnly) return {true, false};
        if (HasSelection()) return {true, ReplaceSelection({})};
        return {true, caret_ < text_.size() && DeleteRange(caret_, caret_ + 1)};
    case VK_INSERT:
        // Shift+Insert pastes and Ctrl+Insert copies. Plain Insert is reported as handled but does
        // nothing.
        if (shift) return {true, Paste(clipboard)};
        if (modifiers.control) Copy(clipboard);
        return {true, false};
    default: break;
    }
    if (!modifiers.control || modifiers.alt) return {false, false};
    switch (virtualKey) {
    case 'A': SelectAll(); return {true, false};
    case 'C': Copy(clipboard); return {true, false};
    case 'X': return {true, Cut(clipboard)};
    case 'V': return {true, Paste(clipboard)};
    default: return {false, false};
    }
}

// Filters before replacing anything. A lone tab (0x09), for example, filters to empty and returns
// false without touching the selection.
bool LineEditor::InsertText(std::wstring_view text)
{
    if (options_.readOnly) return false;
    const std::wstring accepted = Accepted(text);
    if (accepted.empty()) return false;
    return ReplaceSelection(accepted);
}

bool LineEditor::Cut(Clipboard& clipboard)
{
    // Copy fails for a password box or an empty selection, so a cut never deletes text it could
    // not put on the clipboard.
    if (options_.readOnly || !Copy(clipboard)) return false;
    return ReplaceSelection({});
}

bool LineEditor::Copy(Clipboard& clipboard) const
{
    // A password never leaves the box.
    if (options_.password || !HasSelection()) return false;
    // SelectionStart and SelectionEnd make the copied range the same whichever side the caret is
    // on.
    return clipboard.SetText(std::wstring_view(text_).substr(SelectionStart(), SelectionEnd() - SelectionStart()));
}

bool LineEditor::Paste(Clipboard& clipboard)
{
    if (options_.readOnly) return false;
    std::wstring pasted = clipboard.GetText();
    // A single line: everything from the first line break on is dropped.
    const size_t lineEnd = pasted.find_first_of(L"\r\n");
    // For example, L"12\r\n34" keeps only L"12".
    if (lineEnd != std::wstring::npos) pasted.resize(lineEnd);
    // A number-only box rejects the whole paste when any non-digit remains, where typing would
    // filter them out instead. An empty paste passes this check and then returns false in
    // InsertText.
    if (options_.numberOnly && pasted.find_first_not_of(L"0123456789") != std::wstring::npos) return false;
    return InsertText(pasted);
}

void LineEditor::SetText(std::wstring_view text)
{
    text_ = text;
    // maxLength 0 means no limit. For example, maxLength 3 with L"abcd" keeps L"abc".
    if (options_.maxLength && text_.size() > options_.maxLength) text_.resize(options_.maxLength);
    // Leaves the caret at the end with no selection. The scroll reset makes the next ScrollToCaret
    // work from the left edge.
    caret_ = anchor_ = text_.size();
    scroll_ = 0;
}

void LineEditor::SetOptions(const LineEditorOptions& options)
{
    options_ = options;
    // Only a text that is now too long goes back through SetText, which truncates it and moves the
    // caret to the end. Otherwise the caret and selection are kept.
    if (options_.maxLength && text_.size() > options_.maxLength) SetText(std::wstring(text_));
}

void LineEditor::SetCaret(size_t position, bool extend)
{
    // Positions past the end clamp to size, so a stale index from a click or an owner stays valid.
    caret_ = std::min(position, text_.size());
    if (!extend) anchor_ = caret_;
}

void LineEditor::SetSelection(size_t anchor, size_t caret)
{
    // Both ends are clamped separately, so an anchor greater than the caret gives a selection that
    // runs backwards.
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
}

void LineEditor::SelectAll()
{
    SetSelection(0, text_.size());
}

std::wstring LineEditor::DisplayText() const
{
    // Puts one passwordChar per character, so prefix widths measured on the display text line up
    // with caret indices.
    return options_.password ? std::wstring(text_.size(), options_.passwordChar) : text_;
}

int LineEditor::PositionX(size_t position, const TextMeasure& measure) const
{
    const std::wstring shown = DisplayText();
    // Gives the width of the displayed prefix before the position. Position 0 measures the empty
    // string.
    return measure(std::wstring_view(shown).substr(0, std::min(position, shown.size())));
}

size_t LineEditor::PositionAtX(int x, const TextMeasure& measure) const
{
    const std::wstring shown = DisplayText();
    size_t best = 0;
    // Position 0 sits at x = 0, so its distance is |x|. Each gap i is scored by the width of its
    // i-character prefix, and ties keep the earlier gap. For example, prefix widths 7 and 14 with
    // x = 10 give distances 10, 3 and 4, so the result is 1.
    int bestDistance = x < 0 ? -x : x;
    for (size_t i = 1; i <= shown.size(); ++i) {
        const int distance = std::abs(measure(std::wstring_view(shown).substr(0, i)) - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int LineEditor::ScrollToCaret(int width, const TextMeasure& measure)
{
    const int caretX = PositionX(caret_, measure);
    // A caret left of the view scrolls to the left edge. A caret at or past the right edge scrolls
    // so that caretX lands on pixel width-1, the last visible one.
    if (caretX < scroll_) scroll_ = caretX;
    else if (width > 0 && caretX - scroll_ >= width) scroll_ = caretX - width + 1;
    const int textWidth = measure(DisplayText());
    // Never leave empty space at the right while text is hidden at the left.
    scroll_ = std::max(0, std::min(scroll_, std::max(0, textWidth - width + 1)));
    return scroll_;
}

bool LineEditor::ReplaceSelection(std::wstring_view insert)
{
    const size_t start = SelectionStart();
    const size_t removed = SelectionEnd() - start;
    size_t room = insert.size();
    if (options_.maxLength) {
        const size_t kept = text_.size() - removed;
        // room is what maxLength still allows once the selection is gone. For example, maxLength 5
        // with 5 characters and 2 selected keeps 3, so at most 2 can go in.
        room = kept >= options_.maxLength ? 0 : std::min(room, options_.maxLength - kept);
    }
    // When there is nothing to remove and nothing fits, it reports no change and leaves the caret
    // where it is.
    if (removed == 0 && room == 0) return false;
    text_.replace(start, removed, insert.substr(0, room));
    // The caret goes after the inserted text, which may have been shortened, and the selection
    // collapses.
    caret_ = anchor_ = start + room;
    return true;
}

std::wstring LineEditor::Accepted(std::wstring_view text) const
{
    std::wstring accepted;
    for (wchar_t ch : text) {
        // Drops C0 controls and DEL. This covers the backspace, tab, enter and escape characters
        // that key translation also delivers as WM_CHAR.
        if (ch < 0x20 || ch == 0x7F) continue;
        if (options_.numberOnly && (ch < L'0' || ch > L'9')) continue;
        accepted.push_back(ch);
    }
    return accepted;
}

bool LineEditor::DeleteRange(size_t from, size_t to)
{
    // Callers pass from < to <= size, so the erase always removes exactly to - from characters.
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
    return true;
}

} // namespace platform
