#pragma once
// What the animated label and button have in common on top of their framework base: the
// sequence attributes, the timer's frames and their start and end with the control.

#include <string>
#include <string_view>

#include "ui/SequenceAnimation.h"
#include "uilib/UIDefs.h"

namespace SkinUI {

template <typename Base>
class CSequenceControl : public Base {
public:
    CSequenceControl(bool roundTrip, int spanMs) : m_animation(roundTrip, spanMs) {}
    ~CSequenceControl() override { m_animation.Stop(*this); }

    void SetAttribute(std::wstring_view name, std::wstring_view value) override
    {
        if (!m_animation.ApplyAttribute(name, value)) Base::SetAttribute(name, value);
    }
    void OnInitialize() override { m_animation.OnInitialize(*this); }
    void HandleEvent(UIEvent& event) override
    {
        const bool timer = event.Type == UIEVENT_TIMER;
        Base::HandleEvent(event); // sends the "timer" notification first
        if (timer) m_animation.OnTimer(*this);
    }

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
