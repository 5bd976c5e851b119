#pragma once
// The frame arithmetic of the animated label and button, kept apart from their timer and
// painting so that every frame order can be checked without a window.

#include <optional>
#include <string>
#include <string_view>

namespace SkinUI {

// The image name of one frame: pattern formatted with frame when the pattern holds exactly
// one integer conversion (such as "%.3d"; "%%" stays a literal percent sign). Any other
// pattern could read arguments that are not there, so it is used as a plain name.
std::wstring FormatFrameName(std::wstring_view pattern, int frame);

// The markup's flags turn off only for the exact text "false".
bool SequenceFlagFromText(std::wstring_view text);

class CSequenceFrames {
public:
    CSequenceFrames(bool loop, bool roundTrip) : m_loop(loop), m_roundTrip(roundTrip) {}

    void SetCount(int count) { m_count = count; }
    int GetCount() const { return m_count; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool GetLoop() const { return m_loop; }
    void SetRoundTrip(bool roundTrip) { m_roundTrip = roundTrip; }
    bool GetRoundTrip() const { return m_roundTrip; }
    int GetCurrent() const { return m_current; }

    // Back to the first frame; the direction stays, a backward pass turns at frame 0.
    void Restart() { m_current = 0; }

    // One timer tick: the frame to show, or none when the sequence has ended and its timer
    // must stop (the last frame shown stays).
    std::optional<int> Tick();

private:
    bool m_loop;
    bool m_roundTrip;
    bool m_forward = true;
    int m_current = 0;
    int m_count = 0;
};

} // namespace SkinUI
