#include "ui/SequenceFrames.h"

#include <cstdio>
#include <cwchar>

namespace SkinUI {

namespace {

// Counts the conversions of a printf pattern; true when there is exactly one and it is an
// integer conversion with only flags, width and precision (no "*", no length modifier).
bool HasSingleIntegerConversion(std::wstring_view pattern)
{
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != L'%') continue;
        if (++i >= pattern.size()) return false;
        if (pattern[i] == L'%') continue;
        while (i < pattern.size() && std::wcschr(L"-+ #0", pattern[i])) ++i;
        while (i < pattern.size() && pattern[i] >= L'0' && pattern[i] <= L'9') ++i;
        if (i < pattern.size() && pattern[i] == L'.') {
            ++i;
            while (i < pattern.size() && pattern[i] >= L'0' && pattern[i] <= L'9') ++i;
        }
        if (i >= pattern.size() || (pattern[i] != L'd' && pattern[i] != L'i')) return false;
        ++conversions;
    }
    return conversions == 1;
}

} // namespace

std::wstring FormatFrameName(std::wstring_view pattern, int frame)
{
    if (!HasSingleIntegerConversion(pattern)) return std::wstring(pattern);
    // The name buffer of the markup holds 260 characters; a longer result is cut there.
    wchar_t buffer[260];
    const std::wstring format(pattern);
    if (std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format.c_str(), frame) < 0) {
        buffer[sizeof buffer / sizeof buffer[0] - 1] = L'\0';
    }
    return buffer;
}

bool SequenceFlagFromText(std::wstring_view text)
{
    return text != L"false";
}

std::optional<int> CSequenceFrames::Tick()
{
    if (m_forward && m_current > m_count - 1) {
        if (m_roundTrip) {
            m_forward = false;
            m_current = m_count - 2;
        } else {
            m_current = 0;
            if (!m_loop) return std::nullopt;
        }
    }
    if (!m_forward && m_current == 0) {
        if (m_roundTrip) m_forward = true;
        m_current = 0;
        if (!m_loop) return std::nullopt;
    }
    const int frame = m_current;
    m_current += m_forward ? 1 : -1;
    return frame;
}

} // namespace SkinUI
