#pragma once
// A button that stays selected. Options of one group in a window exclude each other;
// an option without a group toggles. A check box is an option under its own name.

#include "uilib/ButtonUI.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetManager(CManagerUI* manager, CControlUI* parent, bool init = true) override;
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;

    const std::wstring& GetGroup() const { return m_sGroupName; }
    void SetGroup(std::wstring_view group);
    bool IsSelected() const { return m_bSelected; }
    virtual void SetSelected(bool selected, bool notify = true);

    void SetSelectedImage(std::wstring_view drawString) { ReplaceImage(m_diSelected, drawString); }
    void SetSelectedHotImage(std::wstring_view drawString) { ReplaceImage(m_diSelectedHot, drawString); }
    void SetOptionForeImage(std::wstring_view drawString) { ReplaceImage(m_diOptionFore, drawString); }
    const std::wstring& GetSelectedImage() const { return m_diSelected.sDrawString; }
    void SetSelectedBkColor(ARGB colour)
    {
        m_dwSelectedBkColor = colour;
        Invalidate();
    }
    ARGB GetSelectedBkColor() const { return m_dwSelectedBkColor; }
    void SetSelectedTextColor(ARGB colour)
    {
        m_dwSelectedTextColor = colour;
        Invalidate();
    }
    ARGB GetSelectedTextColor() const { return m_dwSelectedTextColor; }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<COptionUI>& Attributes();
    void PaintStateImage(Canvas& dc) override;
    void PaintText(Canvas& dc) override;

private:
    bool m_bSelected = false;
    bool m_bInGroupTable = false;
    std::wstring m_sGroupName;
    ARGB m_dwSelectedBkColor = 0;
    ARGB m_dwSelectedTextColor = 0;
    TDrawInfo m_diSelected;
    TDrawInfo m_diSelectedHot;
    TDrawInfo m_diOptionFore;
};

class CCheckBoxUI : public COptionUI {
public:
    std::wstring_view GetClass() const override { return L"CheckBox"; }
    void* GetInterface(std::wstring_view name) override
    {
        return name == L"CheckBox" ? this : COptionUI::GetInterface(name);
    }
};

} // namespace SkinUI
