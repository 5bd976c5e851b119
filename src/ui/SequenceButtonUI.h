#pragma once
// A button animated like the sequence label (back and forth by default, more slowly),
// whose text can move by an inset while it is pushed.

#include "ui/SequenceControl.h"
#include "uilib/ButtonUI.h"

namespace SkinUI {

class CSequenceButtonUI : public CSequenceControl<CButtonUI> {
public:
    CSequenceButtonUI() : CSequenceControl(true, 60) {}

    std::wstring_view GetClass() const override { return L"SequenceButton"; }
    void* GetInterface(std::wstring_view name) override
    {
        return name == L"SequenceButton" ? this : CButtonUI::GetInterface(name);
    }
    void PaintText(Canvas& dc) override;

    virtual RECT GetPushedTextPadding() const { return m_rcPushedTextPadding; }
    virtual void SetPushedTextPadding(int left, int top, int right, int bottom);

private:
    RECT m_rcPushedTextPadding{};
};

} // namespace SkinUI
