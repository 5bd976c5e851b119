#pragma once
// A control that shows text: colours, font, style and padding of the text, and the
// measuring that lets a label without a height take the height of its text.

#include <initializer_list>
#include <map>

#include "uilib/ControlUI.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
public:
    CLabelUI();

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    void SetText(std::wstring_view text) override;
    void SetFixedWidth(int cx) override;
    void SetFixedHeight(int cy) override;

    unsigned GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(unsigned style);
    ARGB GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(ARGB colour);
    ARGB GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetDisabledTextColor(ARGB colour);
    int GetFont() const { return m_iFont; }
    void SetFont(int id);
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT padding);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool show);

    SIZE MeasureSize(SIZE available) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CLabelUI>& Attributes();
    void PaintText(Canvas& dc) override;

protected:
    // align and valign: the flag of each word the value contains replaces the others of its group.
    void PickTextStyle(std::wstring_view value, std::initializer_list<std::pair<std::wstring_view, unsigned>> words);
    // The text as drawn: language tokens substituted.
    std::wstring DisplayText() const;
    const platform::TextFont& Font() const;
    // Item rectangle minus text padding.
    RECT TextRect() const;
    ARGB EffectiveTextColor() const;
    ARGB EffectiveDisabledColor() const;
    void DrawTextIn(Canvas& dc, RECT rc, std::wstring_view text, ARGB colour) const;

    ARGB m_dwTextColor = 0;
    ARGB m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    unsigned m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT m_rcTextPadding;
    bool m_bShowHtml = false;
    SIZE m_szAvailableLast{-1, -1};
    SIZE m_cxyMeasured;
    bool m_bNeedMeasure = true;
    unsigned m_uMeasuredLanguage = 0;
    // Text-effect settings (glow, gradient, stroke, shadow): kept, not drawn.
    std::map<std::wstring, std::wstring, std::less<>> m_textEffects;
};

} // namespace SkinUI
