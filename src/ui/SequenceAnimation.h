#pragma once
// The frame animation the animated label and button share: the markup's sequence
// attributes, the control timer that drives it and the frame shown as background image.

#include <string>
#include <string_view>

#include "ui/SequenceFrames.h"

namespace SkinUI {

class CControlUI;

// The animated controls' own timer number among the control timers of their window.
inline constexpr unsigned kSequenceTimerKey = 2100;

class CSequenceAnimation {
public:
    CSequenceAnimation(bool roundTrip, int spanMs) : m_frames(true, roundTrip), m_spanMs(spanMs) {}

    // True when name is one of the sequence attributes (then the value is taken).
    bool ApplyAttribute(std::wstring_view name, std::wstring_view value);

    void SetImage(std::wstring_view pattern) { m_pattern = pattern; }
    const std::wstring& GetImage() const { return m_pattern; }
    void SetCount(int count) { m_frames.SetCount(count); }
    int GetCount() const { return m_frames.GetCount(); }
    void SetSpan(int spanMs) { m_spanMs = spanMs; }
    int GetSpan() const { return m_spanMs; }
    bool IsAutoStart() const { return m_autoStart; }
    const CSequenceFrames& GetFrames() const { return m_frames; }

    // When the control joins its window: an autostarting animation begins.
    void OnInitialize(CControlUI& control);
    // From the first frame; a timer already running keeps its interval.
    void Start(CControlUI& control);
    void Stop(CControlUI& control);
    // One tick of the control's timer: the next frame becomes its background image.
    void OnTimer(CControlUI& control);

private:
    void SetTimer(CControlUI& control);

    std::wstring m_pattern;
    bool m_autoStart = false;
    CSequenceFrames m_frames;
    int m_spanMs;
};

} // namespace SkinUI
