#pragma once
// Shows one child (a page) at a time.

#include "uilib/ContainerUI.h"

namespace SkinUI {

class CTabLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    bool Add(ControlPtr page) override;
    bool AddAt(ControlPtr page, int index) override;
    // Every way out of the list (Remove, RemoveAt, Detach) comes here.
    ControlPtr DetachAt(int index) override;
    void RemoveAll() override;

    int GetCurSel() const { return m_iCurSel; }
    // Shows page index and hides the others; with notify, sends "tabselect"
    // (wParam the new index, lParam the previous one).
    virtual bool SelectItem(int index, bool notify = true);
    bool SelectItem(CControlUI* page, bool notify = true);

    void SetPos(RECT rc, bool invalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CTabLayoutUI>& Attributes();

private:
    int m_iCurSel = -1;
};

} // namespace SkinUI
