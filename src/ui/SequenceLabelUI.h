#pragma once
// A label whose background steps through numbered frame images on its control timer; the
// installer's progress page loops one this way.

#include "ui/SequenceAnimation.h"
#include "uilib/LabelUI.h"

namespace SkinUI {

class CSequenceLabelUI : public CLabelUI {
public:
    CSequenceLabelUI() : m_animation(false, 30) {}
    ~CSequenceLabelUI() override;

    std::wstring_view GetClass() const override { return L"SequenceLabel"; }
    void* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void OnInitialize() override { m_animation.OnInitialize(*this); }
    void HandleEvent(UIEvent& event) override;

    virtual void SetSequenceImage(std::wstring_view pattern) { m_animation.SetImage(pattern); }
    virtual const std::wstring& GetSequenceImage() const { return m_animation.GetImage(); }
    virtual void SetSequenceCount(int count) { m_animation.SetCount(count); }
    virtual int GetSequenceCount() const { return m_animation.GetCount(); }
    virtual void SetSequenceSpan(int spanMs) { m_animation.SetSpan(spanMs); }
    virtual int GetSequenceSpan() const { return m_animation.GetSpan(); }

    // From frame 0; a running animation keeps its interval.
    void Start() { m_animation.Start(*this); }
    const CSequenceAnimation& GetAnimation() const { return m_animation; }

private:
    CSequenceAnimation m_animation;
};

} // namespace SkinUI
