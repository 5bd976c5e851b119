#pragma once
// A progress state in one line, for the tests of the progress line and its output.

#include "app/ProgressLine.h"

using namespace App;

namespace testing_support {

inline constexpr uint64_t MB = 1000 * 1000;

inline ProgressState At(ProgressPhase phase, int percent, uint64_t done = 0, uint64_t total = 0, double speed = -1)
{
    ProgressState state;
    state.phase = phase;
    state.percent = percent;
    state.bytesDone = done;
    state.bytesTotal = total;
    state.bytesPerSecond = speed;
    return state;
}

} // namespace testing_support
