#pragma once
// A drop-down list: the combo shows its current item's text with an arrow; a click, Space,
// Return or Alt+Down opens the list in a popup window below it (CComboWnd), where the mouse,
// the arrow keys, the wheel, Return and Escape pick an item or leave. The items are the
// combo's children (labels); only their texts are shown.
//
// Notifications: "dropdown" when the list opens; "itemselect" (wParam the new index, lParam
// the previous one) when the current item changes.

#include <memory>

#include "uilib/ContainerUI.h"

namespace SkinUI {

class CComboWnd;

// How the popup list looks; the skin sets it on the combo.
struct ComboListStyle {
    int itemHeight = 24;
    int width = 0;       // wider than the combo when its items need it
    int maxHeight = 240; // the list scrolls past this
    RECT textPadding{8, 0, 8, 0};
    ARGB background = 0xFFFFFFFF;
    ARGB border = 0xFFD9E1EC;
    ARGB text = 0xFF1F2937;
    ARGB hotBackground = 0xFFEEF3FF;
    ARGB selectedBackground = 0xFF2768F5;
    ARGB selectedText = 0xFFFFFFFF;
    int font = -1;
};

class CComboUI : public CContainerUI {
public:
    CComboUI();
    ~CComboUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    unsigned GetBehaviourFlags() const override;
    bool Activate() override;
    void HandleEvent(UIEvent& event) override;
    bool HasFocusMark() const override { return true; }

    // Every way out of the list (Remove, RemoveAt, Detach) comes here.
    ControlPtr DetachAt(int index) override;
    void RemoveAll() override;

    // -1 while no item is chosen.
    int GetCurSel() const { return m_iCurSel; }
    // Makes item index the current one, the only item shown in the box; with notify, sends "itemselect" (wParam the new
    // index, lParam the previous one). Choosing the current item again sends nothing.
    bool SelectItem(int index, bool notify = true);
    // The text shown for item index (its language tokens resolved); empty outside the list.
    std::wstring ItemText(int index) const;

    // Opens the popup list ("dropdown"); false when it cannot open (no window, no items).
    bool DropDown();
    // Closes an open list without choosing.
    void CloseDropDown();
    // The open list, or null.
    CComboWnd* GetDropDown() const { return m_dropDown.get(); }
    const ComboListStyle& GetListStyle() const { return m_listStyle; }

    // The items are not laid out in the combo: it is one line of text.
    void SetPos(RECT rc, bool invalidate = true) override;
    CControlUI* FindControl(FindControlProc proc, void* data, unsigned flags) override;
    bool PaintLayers(Canvas& dc, const RECT& paintRect, CControlUI* stopControl) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    static const AttributeTable<CComboUI>& Attributes();

private:
    friend class CComboWnd;
    // Called by the list when it ends; it is destroyed after the call.
    void OnDropDownEnded(int chosen);

    int m_iCurSel = -1;
    bool m_bHot = false;
    RECT m_rcTextPadding{6, 0, 24, 0};
    ARGB m_dwTextColor = 0;
    int m_iFont = -1;
    ComboListStyle m_listStyle;
    std::unique_ptr<CComboWnd> m_dropDown;
};

} // namespace SkinUI
