#pragma once
// A label that can be pressed: state images (normal, hot, pushed, focused, disabled and
// the fore images), state colours, and the "click" notification when activated.

#include "uilib/LabelUI.h"

namespace SkinUI {

// Button state bits.
inline constexpr unsigned UISTATE_FOCUSED = 0x01;
inline constexpr unsigned UISTATE_DISABLED = 0x04;
inline constexpr unsigned UISTATE_HOT = 0x08;
inline constexpr unsigned UISTATE_PUSHED = 0x10;
inline constexpr unsigned UISTATE_CAPTURED = 0x40;

// The state with its focused and disabled bits set from the control.
unsigned WithFocusAndEnabledBits(unsigned state, const CControlUI& control);

class CButtonUI : public CLabelUI {
public:
    CButtonUI();

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    unsigned GetBehaviourFlags() const override;
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEvent& event) override;
    bool HasFocusMark() const override { return true; }

    unsigned GetButtonState() const { return m_uButtonState; }
    void SetButtonState(unsigned state);

    void SetNormalImage(std::wstring_view drawString) { ReplaceImage(m_diNormal, drawString); }
    void SetHotImage(std::wstring_view drawString) { ReplaceImage(m_diHot, drawString); }
    void SetHotForeImage(std::wstring_view drawString) { ReplaceImage(m_diHotFore, drawString); }
    void SetPushedImage(std::wstring_view drawString) { ReplaceImage(m_diPushed, drawString); }
    void SetPushedForeImage(std::wstring_view drawString) { ReplaceImage(m_diPushedFore, drawString); }
    void SetFocusedImage(std::wstring_view drawString) { ReplaceImage(m_diFocused, drawString); }
    void SetDisabledImage(std::wstring_view drawString) { ReplaceImage(m_diDisabled, drawString); }
    void SetForeImage(std::wstring_view drawString) { ReplaceImage(m_diFore, drawString); }
    // One image of five equal frames: normal, pushed, hot, focused, disabled.
    void SetFiveStatusImage(std::wstring_view drawString);
    const std::wstring& GetNormalImage() const { return m_diNormal.sDrawString; }
    const std::wstring& GetHotImage() const { return m_diHot.sDrawString; }
    const std::wstring& GetPushedImage() const { return m_diPushed.sDrawString; }
    const std::wstring& GetFocusedImage() const { return m_diFocused.sDrawString; }
    const std::wstring& GetDisabledImage() const { return m_diDisabled.sDrawString; }
    const std::wstring& GetForeImage() const { return m_diFore.sDrawString; }

    void SetHotBkColor(ARGB colour)
    {
        m_dwHotBkColor = colour;
        Invalidate();
    }
    void SetPushedBkColor(ARGB colour)
    {
        m_dwPushedBkColor = colour;
        Invalidate();
    }
    void SetDisabledBkColor(ARGB colour)
    {
        m_dwDisabledBkColor = colour;
        Invalidate();
    }
    void SetHotTextColor(ARGB colour)
    {
        m_dwHotTextColor = colour;
        Invalidate();
    }
    void SetPushedTextColor(ARGB colour)
    {
        m_dwPushedTextColor = colour;
        Invalidate();
    }
    void SetFocusedTextColor(ARGB colour)
    {
        m_dwFocusedTextColor = colour;
        Invalidate();
    }
    ARGB GetHotBkColor() const { return m_dwHotBkColor; }
    ARGB GetPushedBkColor() const { return m_dwPushedBkColor; }
    ARGB GetDisabledBkColor() const { return m_dwDisabledBkColor; }
    ARGB GetHotTextColor() const { return m_dwHotTextColor; }
    ARGB GetPushedTextColor() const { return m_dwPushedTextColor; }
    ARGB GetFocusedTextColor() const { return m_dwFocusedTextColor; }
    void SetFadeDelta(uint8_t delta) { m_uFadeDelta = delta; }
    uint8_t GetFadeDelta() const { return m_uFadeDelta; }

    SIZE MeasureSize(SIZE available) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CButtonUI>& Attributes();
    void PaintStateImage(Canvas& dc) override;
    void PaintText(Canvas& dc) override;

protected:
    // The cross-fade between the normal and hot images that "fadedelta" asks for: the hot
    // image's opacity moves by the delta every 30 ms towards the state the button is in.
    static constexpr unsigned kFadeTimerKey = 11;
    static constexpr uint32_t kFadeTimerMs = 30;
    void StartFade(bool toHot);
    void StepFade();
    bool DrawHotFaded(Canvas& dc);
    void RefreshStateBits();
    bool DrawIfSet(Canvas& dc, TDrawInfo& info);

    unsigned m_uButtonState = 0;
    ARGB m_dwHotBkColor = 0;
    ARGB m_dwPushedBkColor = 0;
    ARGB m_dwDisabledBkColor = 0;
    ARGB m_dwHotTextColor = 0;
    ARGB m_dwPushedTextColor = 0;
    ARGB m_dwFocusedTextColor = 0;
    uint8_t m_uFadeAlpha = 255;
    uint8_t m_uFadeDelta = 0;
    bool m_bFading = false;
    bool m_bFadingToHot = false;
    TDrawInfo m_diNormal;
    TDrawInfo m_diHot;
    TDrawInfo m_diHotFore;
    TDrawInfo m_diPushed;
    TDrawInfo m_diPushedFore;
    TDrawInfo m_diFocused;
    TDrawInfo m_diDisabled;
    TDrawInfo m_diFore;
};

} // namespace SkinUI
