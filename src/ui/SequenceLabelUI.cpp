/*
 * Connects the label to its frame animation. The destructor stops the animation, attributes the
 * animation does not take go to the label, and each timer event advances it after the label has
 * handled that event.
 */
#include "ui/SequenceLabelUI.h"

namespace SkinUI {

CSequenceLabelUI::~CSequenceLabelUI()
{
    m_animation.Stop(*this);
}

void* CSequenceLabelUI::GetInterface(std::wstring_view name)
{
    return name == L"SequenceLabel" ? this : CLabelUI::GetInterface(name);
}

void CSequenceLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (!m_animation.ApplyAttribute(name, value)) CLabelUI::SetAttribute(name, value);
}

void CSequenceLabelUI::HandleEvent(UIEvent& event)
{
    const bool timer = event.Type == UIEVENT_TIMER;
    CLabelUI::HandleEvent(event); // sends the "timer" notification first
    if (timer) m_animation.OnTimer(*this);
}

} // namespace SkinUI
