#pragma once
// A single-line text field. While it is edited a native editor sits over it; the control
// itself paints its state image and its text, password characters or tip text.

#include <memory>

#include "platform/window/LineEditor.h"
#include "uilib/LabelUI.h"

namespace SkinUI {

class CEditWnd;

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    unsigned GetBehaviourFlags() const override;
    void* GetNativeWindow() const override { return m_pWindow.get(); }
    void SetText(std::wstring_view text) override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(UIEvent& event) override;

    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { SetEditorFlag(m_bReadOnly, readOnly); }
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNumberOnly(bool numberOnly) { SetEditorFlag(m_bNumberOnly, numberOnly); }
    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password) { SetEditorFlag(m_bPasswordMode, password); }
    wchar_t GetPasswordChar() const { return m_chPasswordChar; }
    void SetPasswordChar(wchar_t ch);
    bool IsAutoSelAll() const { return m_bAutoSelAll; }
    void SetAutoSelAll(bool autoSelAll) { m_bAutoSelAll = autoSelAll; }
    int GetMaxChar() const { return m_iMaxChar; }
    void SetMaxChar(int maxChar);

    // The editor over the box while it is being edited, or null.
    CEditWnd* GetEditWindow() const { return m_pWindow.get(); }
    bool OpenEditWindow();
    void CloseEditWindow();
    // The rules the editor follows, from the box's attributes.
    platform::LineEditorOptions EditorOptions() const;
    // From the editor: its text changed, or Return was pressed.
    void TakeEditedText(std::wstring_view text);
    void SendReturn();
    ARGB GetNativeBkColor() const { return m_dwNativeBkColor; }
    void SetNativeBkColor(ARGB colour) { m_dwNativeBkColor = colour; }
    ARGB GetNativeTextColor() const { return m_dwNativeTextColor; }
    void SetNativeTextColor(ARGB colour) { m_dwNativeTextColor = colour; }
    const std::wstring& GetTipValue() const { return m_sTipValue; }
    void SetTipValue(std::wstring_view tip)
    {
        m_sTipValue = tip;
        Invalidate();
    }
    ARGB GetTipValueColor() const { return m_dwTipValueColor; }
    void SetTipValueColor(ARGB colour)
    {
        m_dwTipValueColor = colour;
        Invalidate();
    }
    unsigned GetEditState() const { return m_uButtonState; }
    void SetEditState(unsigned state)
    {
        m_uButtonState = state;
        Invalidate();
    }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    // The attributes this tag takes, then those of its base.
    static const AttributeTable<CEditUI>& Attributes();
    void PaintStateImage(Canvas& dc) override;
    void PaintText(Canvas& dc) override;

private:
    void SetEditorFlag(bool& flag, bool value);

    std::unique_ptr<CEditWnd> m_pWindow;
    int m_iMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bNumberOnly = false;
    bool m_bPasswordMode = false;
    bool m_bAutoSelAll = false;
    wchar_t m_chPasswordChar = L'*';
    ARGB m_dwNativeBkColor = 0xFFFFFFFF;
    ARGB m_dwNativeTextColor = 0;
    std::wstring m_sTipValue;
    ARGB m_dwTipValueColor = 0;
    unsigned m_uButtonState = 0;
    TDrawInfo m_diNormal;
    TDrawInfo m_diHot;
    TDrawInfo m_diFocused;
    TDrawInfo m_diDisabled;
};

} // namespace SkinUI
