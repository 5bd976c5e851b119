/*
 * Builds the progress text in two steps. Describe turns a ProgressState into the phase, the
 * percent and optional details. FormatProgressLine then joins these, giving up the bar and then
 * the details one by one until the line fits, while FormatPlainProgressLine keeps all text. The
 * Format helpers render sizes, speeds and durations.
 */
#include "app/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace App {

namespace {

constexpr int kDefaultColumns = 80;
constexpr int kMinimumBar = 10; // inner width below which a bar says too little to be worth its room
constexpr int kMaximumBar = 40;
const char* const kBold = "\033[1m";
const char* const kGreen = "\033[32m";
const char* const kReset = "\033[0m";

// The optional fields of a line, in the order they are given up when space is short.
enum Detail { kBar, kSpeed, kBytes, kAttempt, kDetailCount };

struct LineParts {
    std::string phase;
    std::string percent;
    std::string details[kDetailCount]; // kBar unused here: the bar is drawn to the room left
};

bool IsTransferring(const ProgressState& state)
{
    return state.phase == ProgressPhase::Downloading || state.phase == ProgressPhase::Verifying;
}

LineParts Describe(const ProgressState& state)
{
    LineParts parts;
    parts.phase = PhaseName(state.phase);
    char percent[8];
    // %3d% right-aligns to four characters ("  5%", "100%"), so the line does not shift as the
    // percent grows. The clamp keeps it within the 8-byte buffer.
    std::snprintf(percent, sizeof percent, "%3d%%", std::clamp(state.percent, 0, 100));
    parts.percent = percent;

    if (IsTransferring(state) && (state.bytesDone > 0 || state.bytesTotal > 0)) {
        parts.details[kBytes] = FormatSize(state.bytesDone);
        if (state.bytesTotal > 0) parts.details[kBytes] += " of " + FormatSize(state.bytesTotal);
    }
    if (state.phase == ProgressPhase::Downloading && !state.waiting && state.bytesPerSecond >= 0) {
        std::string& speed = parts.details[kSpeed];
        speed = FormatSpeed(state.bytesPerSecond);
        // Beyond a few days at this speed, an estimate says nothing useful.
        constexpr double kLongestEstimate = 100.0 * 3600.0;
        // Time left is the remaining bytes divided by the speed. For example, 42,000,000 bytes at
        // 4,200,000 B/s gives 10 s, rounded up and shown as "10s left". A zero speed or unknown
        // total gives -1 and no estimate.
        const double left = state.bytesPerSecond > 0 && state.bytesTotal > state.bytesDone
                                ? static_cast<double>(state.bytesTotal - state.bytesDone) / state.bytesPerSecond
                                : -1.0;
        if (left >= 0 && left < kLongestEstimate)
            speed += "  " + FormatDuration(static_cast<uint64_t>(std::ceil(left))) + " left";
    }
    std::string& attempt = parts.details[kAttempt];
    // A pending restart replaces the plain "waiting", and the attempt number is appended from the
    // second attempt on.
    if (state.retryInSeconds >= 0)
        attempt = "waiting, retry in " + FormatDuration(static_cast<uint64_t>(state.retryInSeconds));
    else if (state.waiting) attempt = "waiting";
    if (state.attempt > 1)
        attempt += (attempt.empty() ? "" : ", ") + std::string("attempt ") + std::to_string(state.attempt);
    return parts;
}

// The line without the bar, from the details still kept.
std::string Join(const LineParts& parts, const bool kept[kDetailCount], const std::string& bar)
{
    std::string line = parts.phase + " " + bar + parts.percent;
    for (int detail : {kBytes, kSpeed, kAttempt})
        if (kept[detail] && !parts.details[detail].empty()) line += "  " + parts.details[detail];
    return line;
}

std::string DrawBar(int percent, int inner, bool colour)
{
    // Integer division rounds down: 31% of 30 cells fills 9, and 21 show '-'.
    const int filled = std::clamp(percent, 0, 100) * inner / 100;
    std::string bar = "[";
    if (colour && filled > 0) bar += kGreen;
    bar.append(static_cast<size_t>(filled), '#');
    if (colour && filled > 0) bar += kReset;
    bar.append(static_cast<size_t>(inner - filled), '-');
    return bar + "] ";
}

} // namespace

std::string PhaseName(ProgressPhase phase)
{
    switch (phase) {
    case ProgressPhase::RemovingEarlierVersion: return "Removing the earlier version";
    case ProgressPhase::Downloading: return "Downloading";
    case ProgressPhase::Verifying: return "Verifying";
    case ProgressPhase::Installing: return "Installing";
    }
    return {};
}

std::string FormatProgressLine(const ProgressState& state, int columns, bool colour)
{
    // The last column stays free: writing into it makes some terminals wrap at once.
    const int room = (columns > 0 ? columns : kDefaultColumns) - 1;
    const LineParts parts = Describe(state);
    bool kept[kDetailCount] = {true, true, true, true};

    std::string line;
    // Round 0 keeps everything, and round n drops detail n-1 in enum order: bar, speed, bytes,
    // attempt. The bar needs 3 characters for its brackets and space plus at least kMinimumBar
    // cells.
    for (int dropped = 0;; ++dropped) {
        if (dropped > 0) kept[dropped - 1] = false;
        line = Join(parts, kept, "");
        const int spare = room - static_cast<int>(line.size());
        if (kept[kBar] && spare >= kMinimumBar + 3) {
            // For example, 80 columns and a 45-character line without the bar give room 79, spare
            // 34 and 31 cells, so the 34-character bar fills the line to 79.
            const int inner = std::min(spare - 3, kMaximumBar);
            line = Join(parts, kept, DrawBar(state.percent, inner, colour));
            break;
        }
        // A line that fits but leaves fewer than 13 spare columns goes on to the next round, which
        // drops the bar.
        if (!kept[kBar] && spare >= 0) break;
        // With all four details dropped, only the phase and percent remain. They are cut to the
        // room, which only happens when they alone overflow, since a fitting line breaks out
        // above.
        if (dropped == kDetailCount) {
            line.resize(static_cast<size_t>(std::max(room, 0)));
            break;
        }
    }
    // Bold is added after measuring, so its escape codes never count toward the width. A line cut
    // shorter than the phase name gets no bold.
    if (colour && line.starts_with(parts.phase) && !parts.phase.empty())
        line = kBold + parts.phase + kReset + line.substr(parts.phase.size());
    return line;
}

std::string FormatPlainProgressLine(const ProgressState& state)
{
    const LineParts parts = Describe(state);
    const bool kept[kDetailCount] = {false, true, true, true};
    return Join(parts, kept, "");
}

std::string FormatSize(uint64_t bytes)
{
    // For example, 54,000,000 bytes becomes 54000 kB, then 54.0 MB after one step. Below 1000 the
    // bytes are shown whole.
    if (bytes < 1000) return std::to_string(bytes) + " B";
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000.0;
    size_t unit = 0;
    // 999.96 kB would print as "1000.0 kB": move on once the rounded value reaches 1000.
    while (value >= 999.5 && unit + 1 < std::size(units)) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    // One decimal below 99.95 ("12.3 kB") and whole numbers from there, so 99.96 prints "100 MB"
    // rather than "100.0 MB".
    if (value < 99.95) std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    else std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    return text;
}

std::string FormatSpeed(double bytesPerSecond)
{
    const double clamped = std::clamp(bytesPerSecond, 0.0, 1e18);
    return FormatSize(static_cast<uint64_t>(clamped)) + "/s";
}

std::string FormatDuration(uint64_t seconds)
{
    char text[32];
    // For example, 65 s gives "1m05s" and 7380 s gives "2h03m". Seconds are dropped once hours are
    // shown.
    if (seconds < 60) std::snprintf(text, sizeof text, "%us", static_cast<unsigned>(seconds));
    else if (seconds < 3600)
        std::snprintf(text, sizeof text, "%um%02us", static_cast<unsigned>(seconds / 60),
                      static_cast<unsigned>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lluh%02um", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned>(seconds % 3600 / 60));
    return text;
}

std::string FormatClosingLine(const std::string& product, const std::string& version, const std::string& directory,
                              bool started)
{
    return product + " " + version + " installed in " + directory + (started ? " and started" : " (not started)");
}

} // namespace App
