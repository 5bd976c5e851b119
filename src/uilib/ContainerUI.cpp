/*
 * Keeps a control's children in an owned, ordered list and does the work every container shares:
 * adding, moving, detaching and destroying children, placing them inside the inset and scroll
 * bars, finding one by a callback or a point, and painting them. Changes to the list or to a
 * layout setting call RequestLayout, and SetPos later gives each visible child the client area
 * shifted by the scroll position. The two optional scroll bars are owned beside the list and take
 * part in searching, moving and painting. Visibility and the manager pass down from the container
 * to every child. Attributes from markup arrive through the table built in Attributes.
 */
#include "uilib/ContainerUI.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "uilib/ManagerUI.h"
#include "uilib/ScrollBarUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI()
{
    // Children go at once: the deferred clean-up would outlive their parent.
    m_bDelayedDestroy = false;
    // In order, and each one out of the list before it goes.
    for (ControlPtr& child : std::exchange(m_items, {})) child.reset();
    m_pVerticalScrollBar.reset();
    m_pHorizontalScrollBar.reset();
}

std::wstring_view CContainerUI::GetClass() const
{
    return L"Container";
}

void* CContainerUI::GetInterface(std::wstring_view name)
{
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    if (name == L"Container") return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    // An index that is negative, or equal to the count or above it, gives null.
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int CContainerUI::GetItemIndex(CControlUI* control) const
{
    // A linear search by address: a null or foreign control gives -1, and the callers here treat
    // that as not a child.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [control](const ControlPtr& item) { return item.get() == control; });
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
    return MoveItemRun(control, 1, index);
}

bool CContainerUI::MoveItemRun(CControlUI* control, int count, int newIndex)
{
    // Both the run and its target must fit inside the list: with five items, a run of two can land
    // at indices 0 to 3.
    const int from = GetItemIndex(control);
    if (from < 0 || count <= 0 || from + count > GetCount() || newIndex < 0 || newIndex + count > GetCount())
        return false;
    // The run ends up at newIndex of the list as it is without the run.
    const auto first = m_items.begin();
    // Example with items A B C D E: moving B C (from 1, count 2) to 3 rotates B C D E into D E B
    // C, giving A D E B C. Moving D E to 0 rotates the whole front, giving D E A B C.
    if (newIndex < from) std::rotate(first + newIndex, first + from, first + from + count);
    else std::rotate(first + from, first + from + count, first + newIndex + count);
    RequestLayout();
    return true;
}

int CContainerUI::GetCount() const
{
    return static_cast<int>(m_items.size());
}

bool CContainerUI::Add(ControlPtr control)
{
    const int end = GetCount();
    // The qualified call skips any override of AddAt in a derived container, so the child always
    // goes to the plain end of the list.
    return CContainerUI::AddAt(std::move(control), end);
}

bool CContainerUI::AddAt(ControlPtr control, int index)
{
    // The control is bound to the manager, or given this parent when there is none, before it
    // enters the list. On refusal the handle ends here.
    if (!control || index < 0 || index > GetCount()) return false;
    if (m_pManager) m_pManager->BindControl(control.get(), this);
    else control->SetManager(nullptr, this, false);
    // A hidden container hides a new child through its inherited visibility, so the child's own
    // flag stays as it was set.
    if (IsVisible()) RequestLayout();
    else control->SetInheritedVisible(false);
    m_items.insert(m_items.begin() + index, std::move(control));
    return true;
}

// With auto-destroy and delay both on and a manager present, the manager deletes the child later.
// In any other auto-destroy case the handle ends with this call and takes the child with it.
void CContainerUI::DestroyChild(ControlPtr control)
{
    // A container that does not auto-destroy leaves a removed child to whoever kept a
    // pointer to it; Detach is the way to take it with its ownership.
    if (!m_bAutoDestroy) (void)control.release();
    else if (m_bDelayedDestroy && m_pManager) m_pManager->DeleteLater(std::move(control));
}

bool CContainerUI::Remove(CControlUI* control)
{
    const int index = GetItemIndex(control);
    if (index < 0) return false;
    return RemoveAt(index);
}

bool CContainerUI::RemoveAt(int index)
{
    // Detaching first takes the child out of the list before DestroyChild can destroy it.
    ControlPtr control = DetachAt(index);
    if (!control) return false;
    DestroyChild(std::move(control));
    return true;
}

ControlPtr CContainerUI::DetachAt(int index)
{
    if (index < 0 || index >= GetCount()) return nullptr;
    RequestLayout();
    ControlPtr control = std::move(m_items[static_cast<size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    return control;
}

void CContainerUI::RemoveAll()
{
    // std::exchange empties the list before any child is handed to DestroyChild, so the list is
    // already empty while children are destroyed or handed on.
    for (ControlPtr& child : std::exchange(m_items, {})) DestroyChild(std::move(child));
    RequestLayout();
}

RECT CContainerUI::GetInset() const
{
    return m_rcInset;
}

void CContainerUI::SetInset(RECT inset)
{
    m_rcInset = inset;
    RequestLayout();
}

int CContainerUI::GetChildPadding() const
{
    return m_iChildPadding;
}

void CContainerUI::SetChildPadding(int padding)
{
    m_iChildPadding = padding;
    RequestLayout();
}

int CContainerUI::GetChildAlign() const
{
    return m_iChildAlign;
}

void CContainerUI::SetChildAlign(int align)
{
    m_iChildAlign = align;
    RequestLayout();
}

int CContainerUI::GetChildVAlign() const
{
    return m_iChildVAlign;
}

void CContainerUI::SetChildVAlign(int align)
{
    m_iChildVAlign = align;
    RequestLayout();
}

bool CContainerUI::IsAutoDestroy() const
{
    return m_bAutoDestroy;
}

void CContainerUI::SetAutoDestroy(bool autoDestroy)
{
    // The flag is only recorded here. It decides what DestroyChild does with later removals and
    // does not touch children already removed.
    m_bAutoDestroy = autoDestroy;
}

bool CContainerUI::IsDelayedDestroy() const
{
    return m_bDelayedDestroy;
}

void CContainerUI::SetDelayedDestroy(bool delayed)
{
    m_bDelayedDestroy = delayed;
}

bool CContainerUI::IsMouseChildEnabled() const
{
    return m_bMouseChildEnabled;
}

void CContainerUI::SetMouseChildEnabled(bool enabled)
{
    m_bMouseChildEnabled = enabled;
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal)
{
    // A bar is created only when it is wanted and missing, and it is bound like a child. An
    // unwanted bar is destroyed. A wanted bar that already exists is kept with its position and
    // style.
    const auto update = [this](OwnedControl<CScrollBarUI>& bar, bool wanted, bool isHorizontal) {
        if (wanted && !bar) {
            bar = MakeControl<CScrollBarUI>(isHorizontal);
            if (m_pManager) m_pManager->BindControl(bar.get(), this);
            else bar->SetManager(nullptr, this, false);
        } else if (!wanted) {
            bar.reset();
        }
    };
    update(m_pVerticalScrollBar, vertical, false);
    update(m_pHorizontalScrollBar, horizontal, true);
    RequestLayout();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const
{
    return m_pVerticalScrollBar.get();
}

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const
{
    return m_pHorizontalScrollBar.get();
}

bool CContainerUI::IsBarVisible(const CScrollBarUI* bar) const
{
    return bar && bar->IsVisible();
}

SIZE CContainerUI::GetScrollPos() const
{
    return SIZE{IsBarVisible(m_pHorizontalScrollBar.get()) ? m_pHorizontalScrollBar->GetScrollPos() : 0,
                IsBarVisible(m_pVerticalScrollBar.get()) ? m_pVerticalScrollBar->GetScrollPos() : 0};
}

SIZE CContainerUI::GetScrollRange() const
{
    return SIZE{IsBarVisible(m_pHorizontalScrollBar.get()) ? m_pHorizontalScrollBar->GetScrollRange() : 0,
                IsBarVisible(m_pVerticalScrollBar.get()) ? m_pVerticalScrollBar->GetScrollRange() : 0};
}

RECT CContainerUI::ClientArea() const
{
    RECT rc = InsetArea();
    // Each visible bar takes its thickness off the right or bottom edge. The value is widened to
    // 64 bits so the subtraction cannot overflow int before ToCoordinate turns it back into a
    // coordinate.
    if (IsBarVisible(m_pVerticalScrollBar.get()))
        rc.right = ToCoordinate(int64_t(rc.right) - m_pVerticalScrollBar->GetThickness());
    if (IsBarVisible(m_pHorizontalScrollBar.get()))
        rc.bottom = ToCoordinate(int64_t(rc.bottom) - m_pHorizontalScrollBar->GetThickness());
    return rc;
}

RECT CContainerUI::InsetArea() const
{
    return RECT{ToCoordinate(int64_t(m_rcItem.left) + m_rcInset.left),
                ToCoordinate(int64_t(m_rcItem.top) + m_rcInset.top),
                ToCoordinate(int64_t(m_rcItem.right) - m_rcInset.right),
                ToCoordinate(int64_t(m_rcItem.bottom) - m_rcInset.bottom)};
}

SIZE CContainerUI::AvailableSize(const RECT& client) const
{
    // Example: a client 100 high with a vertical range of 250 gives 350, the height the content
    // needed when UpdateScrollBars last set the range.
    SIZE available{client.Width(), client.Height()};
    if (IsBarVisible(m_pHorizontalScrollBar.get())) available.cx += m_pHorizontalScrollBar->GetScrollRange();
    if (IsBarVisible(m_pVerticalScrollBar.get())) available.cy += m_pVerticalScrollBar->GetScrollRange();
    return available;
}

int CContainerUI::BoundWidth(const CControlUI* child)
{
    // A fixed size below 1 counts as no fixed size.
    return child->GetFixedWidth() < 1 ? child->GetMaxWidth() : child->GetFixedWidth();
}

int CContainerUI::BoundHeight(const CControlUI* child)
{
    return child->GetFixedHeight() < 1 ? child->GetMaxHeight() : child->GetFixedHeight();
}

void CContainerUI::ForEachPlacedChild(const std::function<void(CControlUI*)>& place)
{
    // GetCount is read on each pass. Floating children are placed from their own fractions
    // whatever place does.
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = m_items[static_cast<size_t>(i)].get();
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) PlaceFloatingChild(i);
        else place(child);
    }
}

void CContainerUI::PlaceFloatingChild(int index)
{
    CControlUI* child = GetItemAt(index);
    if (!child || !child->IsVisible() || !child->IsFloat()) return;
    // Example: a 200-wide container with left and right fractions of 0.5, fixed x 10 and fixed
    // width 40 gives left 110 and right 150. The fractions scale the container's own size.
    const int width = m_rcItem.Width();
    const int height = m_rcItem.Height();
    const SIZE xy = child->GetFixedXY();
    const TPercentInfo p = child->GetFloatFractions();
    const RECT rc{ToCoordinate(std::floor(width * p.left) + xy.cx), ToCoordinate(std::floor(height * p.top) + xy.cy),
                  ToCoordinate(std::floor(width * p.right) + xy.cx + child->GetFixedWidth()),
                  ToCoordinate(std::floor(height * p.bottom) + xy.cy + child->GetFixedHeight())};
    child->SetPos(rc, false);
}

void CContainerUI::UpdateScrollBars(const RECT& rc, int cxRequired, int cyRequired)
{
    // Ranges are set on both bars even when they are hidden. The range is the overflow: content
    // 350 high in an area 100 high gives 250, and content that fits gives 0.
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollRange(std::max(0, cyRequired - rc.Height()));
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetScrollRange(std::max(0, cxRequired - rc.Width()));
    // rc is the client area without the bars, so each visible bar is laid just outside it, to the
    // right or below, along its full height or width.
    if (IsBarVisible(m_pVerticalScrollBar.get()))
        m_pVerticalScrollBar->SetPos(RECT{rc.right, rc.top, rc.right + m_pVerticalScrollBar->GetThickness(), rc.bottom},
                                     false);
    if (IsBarVisible(m_pHorizontalScrollBar.get()))
        m_pHorizontalScrollBar->SetPos(
            RECT{rc.left, rc.bottom, rc.right, rc.bottom + m_pHorizontalScrollBar->GetThickness()}, false);
}

void CContainerUI::SetVisible(bool visible)
{
    // An unchanged flag returns before the children are touched. Otherwise each child receives
    // IsVisible() as it stands after the change, not the raw flag.
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    for (const ControlPtr& child : m_items) child->SetInheritedVisible(IsVisible());
}

void CContainerUI::SetInheritedVisible(bool visible)
{
    // Unlike SetVisible there is no early return, so the children are updated on every call.
    CControlUI::SetInheritedVisible(visible);
    for (const ControlPtr& child : m_items) child->SetInheritedVisible(IsVisible());
}

void CContainerUI::SetManager(CManagerUI* manager, CControlUI* parent, bool init)
{
    // The children and the bars get the manager before the container itself does.
    for (const ControlPtr& child : m_items) child->SetManager(manager, this, init);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(manager, this, init);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::FindControl(FindControlProc proc, void* data, unsigned flags)
{
    // Each filter rejects the whole subtree: a hidden or disabled container, or a point outside
    // its rectangle, yields null without asking any child.
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    const bool hitTest = (flags & UIFIND_HITTEST) != 0;
    const POINT* pt = hitTest ? static_cast<const POINT*>(data) : nullptr;
    if (hitTest && !m_rcItem.Contains(*pt)) return nullptr;
    // Under UIFIND_UPDATETEST, a non-null answer for the container itself skips its whole subtree.
    if ((flags & UIFIND_UPDATETEST) && proc(this, data)) return nullptr;

    // In a hit test, a container with the mouse disabled never returns itself. One with mousechild
    // off hides its children and cover, though not its scroll bars.
    const auto testSelf = [&]() -> CControlUI* { return (!hitTest || IsMouseEnabled()) ? proc(this, data) : nullptr; };
    const bool searchChildren = !hitTest || m_bMouseChildEnabled;

    CControlUI* result = nullptr;
    if (flags & UIFIND_ME_FIRST) result = testSelf();
    if (!result && m_pCover && searchChildren) result = m_pCover->FindControl(proc, data, flags);
    // Scroll bars are asked before the children, so a point on a bar finds the bar.
    if (!result && m_pVerticalScrollBar) result = m_pVerticalScrollBar->FindControl(proc, data, flags);
    if (!result && m_pHorizontalScrollBar) result = m_pHorizontalScrollBar->FindControl(proc, data, flags);
    if (result) return result;

    if (searchChildren) {
        const RECT client = ClientArea();
        const int count = GetCount();
        const bool topFirst = (flags & UIFIND_TOP_FIRST) != 0;
        for (int n = 0; n < count; ++n) {
            // UIFIND_TOP_FIRST walks from the last child, which is the one PaintLayers paints
            // last.
            CControlUI* child = m_items[static_cast<size_t>(topFirst ? count - 1 - n : n)].get();
            CControlUI* found = child->FindControl(proc, data, flags);
            if (!found) continue;
            // A non-floating match whose point lies outside the client area, in the inset or under
            // a bar, is passed over. Floating children may answer anywhere inside the container.
            if (hitTest && !found->IsFloat() && !client.Contains(*pt)) continue;
            return found;
        }
    }
    // Without UIFIND_ME_FIRST the container is tried last, after every child has declined.
    if (!(flags & UIFIND_ME_FIRST)) result = testSelf();
    return result;
}

void CContainerUI::SetPos(RECT rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    if (m_items.empty()) return;
    // Each visible non-floating child gets the same client area, moved up and left by the scroll
    // position, clamped to the child's min and max, and anchored at its top-left. Example: a 300
    // by 200 client scrolled 0,50 gives a child with maximum width 100 a 100 by 200 rectangle
    // starting 50 above the client top.
    RECT client = ClientArea();
    const SIZE scroll = GetScrollPos();
    client.Offset(-scroll.cx, -scroll.cy);
    ForEachPlacedChild([&](CControlUI* child) {
        const int width = std::clamp(client.Width(), child->GetMinWidth(), child->GetMaxWidth());
        const int height = std::clamp(client.Height(), child->GetMinHeight(), child->GetMaxHeight());
        child->SetPos(RECT{client.left, client.top, client.left + width, client.top + height}, false);
    });
}

void CContainerUI::Move(SIZE offset, bool invalidate)
{
    // Hidden children stay where they are. The bars move whether they are shown or not.
    CControlUI::Move(offset, invalidate);
    for (const ControlPtr& child : m_items)
        if (child->IsVisible()) child->Move(offset, false);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->Move(offset, false);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->Move(offset, false);
}

bool CContainerUI::PaintLayers(Canvas& dc, const RECT& paintRect, CControlUI* stopControl)
{
    RECT itemPaint;
    // When the dirty rectangle misses the item there is nothing to paint, which is not a stop, so
    // the result is true.
    if (!IntersectRects(itemPaint, paintRect, m_rcItem)) return true;
    platform::ClipScope itemClip(dc, itemPaint);
    // The container's own layers go first under the clip of its rectangle, so the children paint
    // over them.
    CControlUI::PaintLayers(dc, paintRect, stopControl);

    if (!m_items.empty()) {
        const RECT client = ClientArea();
        RECT clientPaint;
        // Non-floating children are clipped to the client area and skipped when they do not reach
        // it. When the dirty area misses the client area, only floating children can paint.
        const bool meetsClient = IntersectRects(clientPaint, paintRect, client);
        if (meetsClient) dc.PushClip(clientPaint);
        bool stopped = false;
        for (const ControlPtr& child : m_items) {
            if (!child->IsVisible()) continue;
            RECT overlap;
            if (!IntersectRects(overlap, paintRect, child->GetPos())) continue;
            if (child->IsFloat()) {
                if (!IntersectRects(overlap, m_rcItem, child->GetPos())) continue;
                // A floating child may lie outside the client area: widen the clip for it.
                if (meetsClient) dc.PopClip();
                const bool painted = child->Paint(dc, paintRect, stopControl);
                if (meetsClient) dc.PushClip(clientPaint);
                // A false Paint means stopControl was met. Painting stops and false travels up, so
                // nothing after it is drawn.
                if (!painted) {
                    stopped = true;
                    break;
                }
            } else {
                if (!meetsClient || !IntersectRects(overlap, client, child->GetPos())) continue;
                if (!child->Paint(dc, paintRect, stopControl)) {
                    stopped = true;
                    break;
                }
            }
        }
        if (meetsClient) dc.PopClip();
        if (stopped) return false;
    }

    // The bars paint after all children, so they lie on top. A hidden bar is skipped even when it
    // is stopControl.
    for (CScrollBarUI* bar : {m_pVerticalScrollBar.get(), m_pHorizontalScrollBar.get()}) {
        if (!IsBarVisible(bar)) continue;
        if (bar == stopControl) return false;
        RECT overlap;
        if (IntersectRects(overlap, paintRect, bar->GetPos()) && !bar->Paint(dc, paintRect, stopControl)) return false;
    }
    return true;
}

void CContainerUI::ApplyScrollBarStyle(bool vertical, std::wstring_view list)
{
    // Styling one bar turns it on and keeps the other as it is: vertical styling passes true
    // together with whether the horizontal bar already exists.
    EnableScrollBar(vertical || m_pVerticalScrollBar, !vertical || m_pHorizontalScrollBar);
    CScrollBarUI* bar = vertical ? m_pVerticalScrollBar.get() : m_pHorizontalScrollBar.get();
    if (bar) bar->ApplyAttributeText(list);
}

namespace {

// The alignment whose word is exactly the value; none for anything else, which leaves the
// alignment as it was.
std::optional<int> PickAlign(std::wstring_view value, std::initializer_list<std::pair<std::wstring_view, int>> words)
{
    for (const auto& [word, align] : words)
        if (value == word) return align;
    return std::nullopt;
}

} // namespace

const AttributeTable<CContainerUI>& CContainerUI::Attributes()
{
    using C = CContainerUI;
    using A = const Attribute&;
    // The table is built on the first call and shared. The vscrollbar and hscrollbar entries
    // switch one bar and pass whether the other exists, which leaves the other bar as it was.
    static const AttributeTable<CContainerUI> table{
        {
            {L"inset", NameRule::Exact, [](C& c, A a) { c.SetInset(ParseRect(a.value)); }},
            {L"childpadding", NameRule::Exact, [](C& c, A a) { c.SetChildPadding(ParseDecimal(a.value)); }},
            {L"childalign", NameRule::Exact,
             [](C& c, A a) {
                 if (const auto align = PickAlign(
                         a.value, {{L"left", kAlignLeft}, {L"center", kAlignCenter}, {L"right", kAlignRight}}))
                     c.SetChildAlign(*align);
             }},
            {L"childvalign", NameRule::Exact,
             [](C& c, A a) {
                 if (const auto align = PickAlign(
                         a.value, {{L"top", kAlignTop}, {L"vcenter", kAlignVCenter}, {L"bottom", kAlignBottom}}))
                     c.SetChildVAlign(*align);
             }},
            {L"mousechild", NameRule::Exact, [](C& c, A a) { c.SetMouseChildEnabled(IsTrue(a.value)); }},
            {L"vscrollbar", NameRule::Exact,
             [](C& c, A a) { c.EnableScrollBar(IsTrue(a.value), c.m_pHorizontalScrollBar != nullptr); }},
            {L"hscrollbar", NameRule::Exact,
             [](C& c, A a) { c.EnableScrollBar(c.m_pVerticalScrollBar != nullptr, IsTrue(a.value)); }},
            {L"vscrollbarstyle", NameRule::Exact, [](C& c, A a) { c.ApplyScrollBarStyle(true, a.value); }},
            {L"hscrollbarstyle", NameRule::Exact, [](C& c, A a) { c.ApplyScrollBarStyle(false, a.value); }},
        },
        CControlUI::Attributes()};
    return table;
}

void CContainerUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

} // namespace SkinUI
