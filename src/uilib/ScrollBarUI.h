#pragma once
// A container's scroll bar. It keeps the position and range that the layouts read; the
// skins never create one, so it paints as a plain control.

#include "uilib/ControlUI.h"

namespace SkinUI {

class CScrollBarUI : public CControlUI {
public:
    explicit CScrollBarUI(bool horizontal = false) : m_bHorizontal(horizontal) {}

    std::wstring_view GetClass() const override { return L"ScrollBar"; }
    void* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CScrollBarUI>& Attributes();

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int range);
    int GetScrollPos() const { return m_nScrollPos; }
    void SetScrollPos(int pos);
    // The fixed thickness it takes from the container's client area.
    int GetThickness() const;

private:
    bool m_bHorizontal = false;
    int m_nRange = 100;
    int m_nScrollPos = 0;
};

} // namespace SkinUI
