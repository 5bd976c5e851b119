/*
 * Reads the sequence attributes from markup and drives the frames with a control timer under
 * kSequenceTimerKey. Each tick asks the frames for the next index, formats it into the image
 * pattern and sets the result as the control's background. When the frames run out, the timer is
 * killed.
 */
#include "ui/SequenceAnimation.h"

#include "uilib/ControlUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

bool CSequenceAnimation::ApplyAttribute(std::wstring_view name, std::wstring_view value)
{
    // Only the image name is matched with letter case; any flag value other than "false" turns the
    // flag on.
    if (name == L"sequencebkimage") SetImage(value);
    else if (EqualsIgnoreCase(name, L"sequencecount")) SetCount(ParseDecimal(value));
    else if (EqualsIgnoreCase(name, L"sequencespan")) SetSpan(ParseDecimal(value));
    else if (EqualsIgnoreCase(name, L"sequenceloop")) m_frames.SetLoop(SequenceFlagFromText(value));
    else if (EqualsIgnoreCase(name, L"autostart")) m_autoStart = SequenceFlagFromText(value);
    else if (EqualsIgnoreCase(name, L"sequenceround")) m_frames.SetRoundTrip(SequenceFlagFromText(value));
    else return false;
    return true;
}

void CSequenceAnimation::OnInitialize(CControlUI& control)
{
    if (m_autoStart) SetTimer(control);
}

void CSequenceAnimation::Start(CControlUI& control)
{
    m_frames.Restart();
    SetTimer(control);
}

void CSequenceAnimation::Stop(CControlUI& control)
{
    // Without a manager there is no timer to kill.
    if (CManagerUI* manager = control.GetManager()) manager->KillTimer(&control, kSequenceTimerKey);
}

void CSequenceAnimation::OnTimer(CControlUI& control)
{
    // With no pattern, the timer keeps running but no frame advances.
    if (m_pattern.empty()) return;
    const std::optional<int> frame = m_frames.Tick();
    // No frame means a non-looping sequence has ended.
    if (!frame) {
        Stop(control);
        return;
    }
    control.SetBkImage(FormatFrameName(m_pattern, *frame));
    control.Invalidate();
}

void CSequenceAnimation::SetTimer(CControlUI& control)
{
    // A span of 0 or less from the markup is taken as the shortest the timers allow.
    if (CManagerUI* manager = control.GetManager())
        manager->SetTimer(&control, kSequenceTimerKey, static_cast<uint32_t>(m_spanMs > 0 ? m_spanMs : 1));
}

} // namespace SkinUI
