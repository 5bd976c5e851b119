#pragma once
// A list of items with one current item, chosen by index. Only the selection is built: the
// items are laid out in place as a container's children; there is no drop-down list.

#include "uilib/ContainerUI.h"

namespace SkinUI {

class CComboUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    // Every way out of the list (Remove, RemoveAt, Detach) comes here.
    ControlPtr DetachAt(int index) override;
    void RemoveAll() override;

    // -1 while no item is chosen.
    int GetCurSel() const { return m_iCurSel; }
    // Makes item index the current one, the only item shown in the box; with notify, sends "itemselect" (wParam the new
    // index, lParam the previous one). Choosing the current item again sends nothing.
    bool SelectItem(int index, bool notify = true);

private:
    int m_iCurSel = -1;
};

} // namespace SkinUI
