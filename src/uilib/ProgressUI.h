#pragma once
// A progress bar: the fore image is drawn over the part of the control that the value
// covers, horizontally from the left or vertically from the bottom.

#include "uilib/LabelUI.h"

namespace SkinUI {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    // Clamped to the range.
    void SetValue(int value);
    const std::wstring& GetForeImage() const { return m_diFore.sDrawString; }
    void SetForeImage(std::wstring_view drawString);
    // Where the fore image was last drawn, relative to the control.
    const RECT& GetForeImageDest() const { return m_diFore.rcDest; }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CProgressUI>& Attributes();
    void PaintStateImage(Canvas& dc) override;

private:
    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    TDrawInfo m_diFore;
};

} // namespace SkinUI
