#pragma once
// A button animated like the sequence label (back and forth by default, more slowly),
// whose text can move by an inset while it is pushed.

#include "ui/SequenceAnimation.h"
#include "uilib/ButtonUI.h"

namespace SkinUI {

class CSequenceButtonUI : public CButtonUI {
public:
    CSequenceButtonUI() : m_animation(true, 60) {}
    ~CSequenceButtonUI() override;

    std::wstring_view GetClass() const override { return L"SequenceButton"; }
    void* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnInitialize() override { m_animation.OnInitialize(*this); }
    void HandleEvent(UIEvent& event) override;
    void PaintText(Canvas& dc) override;

    virtual void SetSequenceImage(std::wstring_view pattern) { m_animation.SetImage(pattern); }
    virtual const std::wstring& GetSequenceImage() const { return m_animation.GetImage(); }
    virtual void SetSequenceCount(int count) { m_animation.SetCount(count); }
    virtual int GetSequenceCount() const { return m_animation.GetCount(); }
    virtual void SetSequenceSpan(int spanMs) { m_animation.SetSpan(spanMs); }
    virtual int GetSequenceSpan() const { return m_animation.GetSpan(); }
    virtual RECT GetPushedTextPadding() const { return m_rcPushedTextPadding; }
    virtual void SetPushedTextPadding(int left, int top, int right, int bottom);

    void Start() { m_animation.Start(*this); }
    const CSequenceAnimation& GetAnimation() const { return m_animation; }

private:
    CSequenceAnimation m_animation;
    RECT m_rcPushedTextPadding{};
};

} // namespace SkinUI
