/*
 * Runs the editor that sits over an edit box while it is edited. It wraps a LineEditor, feeds it
 * keys, characters and mouse points turned into text positions, and paints the text, selection,
 * IME composition and blinking caret inside the box's editing rectangle. The constructor registers
 * the editor as a window filter and starts the caret timer on the owner, and the destructor undoes
 * both. Each change goes through ShowCaret, which scrolls the caret into view and repaints. A text
 * change is then handed to the owner, which may close and destroy this object, so no member may be
 * touched after that hand-off.
 */
#include "uilib/EditWnd.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/window/WindowSystem.h"
#include "uilib/EditUI.h"
#include "uilib/ManagerUI.h"

namespace SkinUI {

using namespace platform;

namespace {

// Where no window system is at hand (a window without a display) nothing is shared.
class NoClipboard : public Clipboard {
public:
    // Reads as empty and refuses every write, so copy and paste do nothing without a window
    // system.
    std::wstring GetText() override { return {}; }
    bool SetText(std::wstring_view) override { return false; }
};

Clipboard& ClipboardOf(CManagerUI* manager)
{
    // One function-local instance serves every manager that lacks a system, and it lives for the
    // whole program, so the returned reference stays valid.
    static NoClipboard none;
    return manager && manager->GetSystem() ? manager->GetSystem()->GetClipboard() : none;
}

KeyModifiers ModifiersOf(CManagerUI* manager)
{
    KeyModifiers modifiers;
    // Without a manager or a system, the modifiers stay as KeyModifiers constructs them.
    if (WindowSystem* system = manager ? manager->GetSystem() : nullptr) {
        modifiers.shift = system->IsKeyDown(VK_SHIFT);
        modifiers.control = system->IsKeyDown(VK_CONTROL);
        modifiers.alt = system->IsKeyDown(VK_MENU);
    }
    return modifiers;
}

// Measuring and drawing use the same style, so measured caret and click positions line up with the
// painted glyphs.
constexpr unsigned kTextStyle = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

} // namespace

CEditWnd::CEditWnd(CEditUI& owner) : m_owner(owner)
{
    // The options go in before the text, so the editor's rules are already in place when the box's
    // text arrives.
    m_editor.SetOptions(owner.EditorOptions());
    m_editor.SetText(owner.GetText());
    if (owner.IsAutoSelAll()) m_editor.SelectAll();
    else m_editor.SetCaret(m_editor.Text().size(), false);
    if (CManagerUI* manager = owner.GetManager()) {
        manager->AddWindowFilter(this);
        // The blink timer is keyed on the owner control with kCaretTimerKey, and the destructor
        // kills that same pair.
        manager->SetTimer(&owner, kCaretTimerKey, kCaretBlinkMs);
        // Tells the window system where text input happens, using the editing rectangle computed
        // by GetPos.
        if (manager->GetSystem()) manager->GetSystem()->SetTextInputArea(manager->GetHandle(), GetPos());
    }
}

CEditWnd::~CEditWnd()
{
    if (CManagerUI* manager = m_owner.GetManager()) {
        manager->RemoveWindowFilter(this);
        manager->KillTimer(&m_owner, kCaretTimerKey);
    }
}

RECT CEditWnd::GetPos() const
{
    const RECT padding = m_owner.GetTextPadding();
    const RECT item = m_owner.GetPos();
    // The text rectangle is the item minus its padding. For example, item (10,10,210,40) with
    // padding (4,2,4,2) gives (14,12,206,38).
    RECT rc{item.left + padding.left, item.top + padding.top, item.right - padding.right, item.bottom - padding.bottom};
    if (CManagerUI* manager = m_owner.GetManager()) {
        const int lineHeight = manager->FindFont(m_owner.GetFont()).TextHeight();
        // A rectangle taller than one line shrinks to one line height, centred. A 26-high
        // rectangle with a 16-high font gets top +5 and height 16. A rectangle no taller than the
        // font stays as it is.
        if (lineHeight < rc.Height()) {
            rc.top += (rc.Height() - lineHeight) / 2;
            rc.bottom = rc.top + lineHeight;
        }
    }
    // Each ancestor clips the rectangle. A hidden ancestor or an empty intersection yields an
    // empty rectangle, which Paint and OnCaretTimer treat as nothing to draw.
    for (const CControlUI* parent = m_owner.GetParent(); parent; parent = parent->GetParent()) {
        if (!parent->IsVisible() || !IntersectRects(rc, rc, parent->GetPos())) return RECT{};
    }
    return rc;
}

TextMeasure CEditWnd::Measure() const
{
    CManagerUI* manager = m_owner.GetManager();
    // Without a manager, every text measures zero wide.
    if (!manager) return [](std::wstring_view) { return 0; };
    // The returned lambda keeps a pointer to the manager's font rather than a copy of it.
    const TextFont* font = &manager->FindFont(m_owner.GetFont());
    return [font](std::wstring_view text) { return text.empty() ? 0 : MeasureText(*font, text, 0, kTextStyle).cx; };
}

void CEditWnd::SetText(std::wstring_view text)
{
    m_editor.SetText(text);
    // Replacing the text puts the caret at its end without extending a selection.
    m_editor.SetCaret(m_editor.Text().size(), false);
    m_owner.Invalidate();
}

void CEditWnd::SetOptions(const LineEditorOptions& options)
{
    m_editor.SetOptions(options);
    m_owner.Invalidate();
}

void CEditWnd::ShowCaret()
{
    // Any key or press clears the untouched mark, and the caret is forced on so that it is visible
    // right after the change.
    m_untouched = false;
    m_caretVisible = true;
    // Scrolling uses the editing width, so the caret's column stays inside the visible rectangle.
    m_editor.ScrollToCaret(GetPos().Width(), Measure());
    m_owner.Invalidate();
}

void CEditWnd::AfterChange(bool textChanged)
{
    ShowCaret();
    if (textChanged) m_owner.TakeEditedText(m_editor.Text()); // may end the edit: nothing after it
}

bool CEditWnd::OnKeyDown(int virtualKey)
{
    // Return never reaches the editor. The owner reports it instead, and the key counts as
    // handled.
    if (virtualKey == VK_RETURN) {
        m_owner.SendReturn();
        return true;
    }
    const LineEditor::KeyResult result =
        m_editor.HandleKey(virtualKey, ModifiersOf(m_owner.GetManager()), ClipboardOf(m_owner.GetManager()));
    if (result.handled) AfterChange(result.textChanged);
    return result.handled;
}

bool CEditWnd::OnChar(wchar_t ch)
{
    if (ch < 0x20 || ch == 0x7F) return true; // keys already handled as WM_KEYDOWN
    // Each printable character is inserted as a one-character string. InsertText's result tells
    // AfterChange whether the text changed.
    const wchar_t text[1] = {ch};
    AfterChange(m_editor.InsertText(std::wstring_view(text, 1)));
    return true;
}

int CEditWnd::AlignmentOffset(const std::wstring& shown, const TextMeasure& measure) const
{
    // A text that fits sits where the edit's alignment puts it; a longer one scrolls from the left.
    const unsigned style = m_owner.GetTextStyle();
    // Left alignment never offsets the text.
    if (!(style & (DT_CENTER | DT_RIGHT))) return 0;
    const int spare = GetPos().Width() - measure(shown) - 1; // the caret's column stays inside
    // A text as wide as the box or wider gets no offset, so it scrolls from the left edge. For a
    // width of 100 and a text 60 wide, spare is 39: right alignment gives 39 and centre gives 19.
    if (spare <= 0) return 0;
    // When both DT_CENTER and DT_RIGHT are set, right alignment wins.
    return (style & DT_RIGHT) ? spare : spare / 2;
}

size_t CEditWnd::PositionAt(POINT pt)
{
    const RECT rc = GetPos();
    const TextMeasure measure = Measure();
    // A click is mapped back through the same shifts Paint applies: the box's left edge and the
    // alignment offset are subtracted, and the scroll offset is added.
    const int offset = AlignmentOffset(m_editor.DisplayText(), measure);
    return m_editor.PositionAtX(pt.x - rc.left - offset + m_editor.ScrollOffset(), measure);
}

void CEditWnd::OnButtonDown(POINT pt, bool extend, bool doubleClick)
{
    // A double click selects everything wherever it lands. Otherwise the caret moves to the
    // clicked position, extending the selection when extend is set.
    if (doubleClick) m_editor.SelectAll();
    else m_editor.SetCaret(PositionAt(pt), extend);
    ShowCaret();
}

void CEditWnd::OnMouseDrag(POINT pt)
{
    // Dragging always extends, so the selection's anchor stays where the press put it.
    m_editor.SetCaret(PositionAt(pt), true);
    ShowCaret();
}

void CEditWnd::OnCaretTimer()
{
    // Each tick flips visibility and repaints only the editing rectangle, and the repaint is
    // skipped when that rectangle is clipped away.
    m_caretVisible = !m_caretVisible;
    const RECT rc = GetPos();
    if (CManagerUI* manager = m_owner.GetManager(); manager && !rc.IsEmpty()) manager->Invalidate(rc);
}

void CEditWnd::Paint(Canvas& dc)
{
    CManagerUI* manager = m_owner.GetManager();
    const RECT rc = GetPos();
    if (!manager || rc.IsEmpty()) return;
    ClipScope clip(dc, rc);
    const ARGB background = m_owner.GetNativeBkColor();
    // A native background of 0 falls back to opaque white.
    dc.FillRect(rc, background ? background : 0xFFFFFFFF);
    const TextMeasure measure = Measure();
    std::wstring shown = m_editor.DisplayText();
    // The alignment is computed on the text with the composition included, so aligned text shifts
    // as the composition grows. A positive offset lowers scroll and moves the text right.
    const int scroll = m_editor.ScrollOffset() - AlignmentOffset(shown + m_composition, measure);
    // Converts a text position into a window x coordinate.
    const auto xOf = [&](size_t position) { return rc.left - scroll + m_editor.PositionX(position, measure); };

    const size_t caret = m_editor.Caret();
    if (m_editor.HasSelection())
        dc.FillRect(RECT{xOf(m_editor.SelectionStart()), rc.top, xOf(m_editor.SelectionEnd()), rc.bottom},
                    manager->GetDefaultSelectedBkColor());
    // A composition in progress shows at the caret, underlined, until the IME commits it.
    const int caretX = xOf(caret) + measure(m_composition);
    // The caret is clamped to the shown text's length before the composition is spliced in.
    shown.insert(std::min(caret, shown.size()), m_composition);
    ARGB colour = m_owner.GetNativeTextColor();
    // The colour falls back from the native text colour, to the box's text colour, to the manager
    // default, with 0 meaning unset at each step.
    if (colour == 0) colour = m_owner.GetTextColor() ? m_owner.GetTextColor() : manager->GetDefaultFontColor();
    const TextFont& font = manager->FindFont(m_owner.GetFont());
    // The right edge is pushed far out so that scrolled text is not cut short by the rectangle,
    // while the clip set above still bounds what is painted.
    dc.DrawText(font, shown, RECT{rc.left - scroll, rc.top, rc.right + (1 << 16), rc.bottom}, colour, kTextStyle);
    // The composition is underlined one pixel high, from the caret to the composition's end.
    if (!m_composition.empty()) dc.FillRect(RECT{xOf(caret), rc.bottom - 1, caretX, rc.bottom}, colour);
    // The caret is drawn after the composition's end, as a one-pixel column.
    if (m_caretVisible) dc.FillRect(RECT{caretX, rc.top, caretX + 1, rc.bottom}, colour);
}

intptr_t CEditWnd::MessageHandler(uint32_t message, uintptr_t, intptr_t lParam, bool& handled)
{
    CManagerUI* manager = m_owner.GetManager();
    // Without a window system no message is looked at.
    if (!manager || !manager->GetSystem()) return 0;
    // Only a composition-string update is marked handled. The other composition messages pass on
    // with handled untouched.
    if (message == WM_IME_COMPOSITION && (lParam & GCS_COMPSTR)) {
        m_composition = manager->GetSystem()->GetComposition(manager->GetHandle());
        ShowCaret();
        handled = true;
    } else if (message == WM_IME_ENDCOMPOSITION) {
        m_composition.clear();
        ShowCaret();
    } else if (message == WM_KILLFOCUS) {
        m_owner.CloseEditWindow(); // destroys this editor: nothing after it
    }
    return 0;
}

} // namespace SkinUI
