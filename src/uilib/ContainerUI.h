#pragma once
// The base of every control that holds children: the child list, inset, child padding and
// alignment, painting and searching of children, optional scroll bars.

#include <functional>
#include <vector>

#include "uilib/ControlUI.h"

namespace SkinUI {

class CScrollBarUI;

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual bool MoveItemRun(CControlUI* control, int count, int newIndex) = 0;
    virtual int GetCount() const = 0;
    // The container adopts the control; when it refuses (a bad index, no control) the
    // handle is dropped and the control destroyed.
    virtual bool Add(ControlPtr control) = 0;
    virtual bool AddAt(ControlPtr control, int index) = 0;
    // Takes the child out and destroys it as the container says (at once, deferred by the
    // manager, or not at all when it does not auto-destroy); false when it is no child.
    virtual bool Remove(CControlUI* control) = 0;
    virtual bool RemoveAt(int index) = 0;
    // Takes the child out and hands it to the caller; null when it is no child.
    virtual ControlPtr DetachAt(int index) = 0;
    ControlPtr Detach(CControlUI* control) { return DetachAt(GetItemIndex(control)); }
    virtual void RemoveAll() = 0;
};

// Child alignments.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignTop = 0;
inline constexpr int kAlignVCenter = 4;
inline constexpr int kAlignBottom = 8;

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    bool MoveItemRun(CControlUI* control, int count, int newIndex) override;
    int GetCount() const override;
    bool Add(ControlPtr control) override;
    bool AddAt(ControlPtr control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    ControlPtr DetachAt(int index) override;
    void RemoveAll() override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT inset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int padding);
    virtual int GetChildAlign() const;
    virtual void SetChildAlign(int align);
    virtual int GetChildVAlign() const;
    virtual void SetChildVAlign(int align);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool autoDestroy);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool delayed);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool enabled = true);
    virtual void EnableScrollBar(bool vertical = true, bool horizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;
    virtual void PlaceFloatingChild(int index);
    virtual void UpdateScrollBars(const RECT& rc, int cxRequired, int cyRequired);
    // The scroll position (0 without a bar) and range (0 without a bar).
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;

    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void SetManager(CManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(FindControlProc proc, void* data, unsigned flags) override;
    void SetPos(RECT rc, bool invalidate = true) override;
    void Move(SIZE offset, bool invalidate = true) override;
    bool PaintLayers(Canvas& dc, const RECT& paintRect, CControlUI* stopControl) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CContainerUI>& Attributes();

protected:
    // The item rectangle without the inset and the visible scroll bars.
    RECT ClientArea() const;
    // The item rectangle without the inset.
    RECT InsetArea() const;
    // The space the stacking layouts share out: the client area plus the range of each
    // visible scroll bar.
    SIZE AvailableSize(const RECT& client) const;
    // A child's fixed width (height), or its maximum when it has none.
    static int BoundWidth(const CControlUI* child);
    static int BoundHeight(const CControlUI* child);
    // Visits the visible children in order; floating ones are placed by PlaceFloatingChild
    // instead, the others handed to place.
    void ForEachPlacedChild(const std::function<void(CControlUI*)>& place);
    bool IsBarVisible(const CScrollBarUI* bar) const;
    void DestroyChild(ControlPtr control);
    void ApplyScrollBarStyle(bool vertical, std::wstring_view list);
    // The stacking layouts' one algorithm (StackLayout.cpp): the visible children one after
    // another along the axis, sized and aligned across it, then the scroll bars updated.
    enum class StackAxis { Horizontal, Vertical };
    void StackChildren(StackAxis axis);

    std::vector<ControlPtr> m_items;
    RECT m_rcInset;
    int m_iChildPadding = 0;
    int m_iChildAlign = kAlignLeft;
    int m_iChildVAlign = kAlignTop;
    bool m_bAutoDestroy = true;
    bool m_bDelayedDestroy = true;
    bool m_bMouseChildEnabled = true;
    OwnedControl<CScrollBarUI> m_pVerticalScrollBar;
    OwnedControl<CScrollBarUI> m_pHorizontalScrollBar;
};

} // namespace SkinUI
