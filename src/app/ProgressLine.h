#pragma once
// The words of the silent mode's progress line, computed from what is known at one moment.
// Nothing here writes or asks the terminal: the caller passes the width and whether colour
// is wanted, and prints the result.
//
//   Downloading [########-----------]  31%  12.3 MB of 54.0 MB  4.1 MB/s  10s left
//
// The percent and the bar are of the whole installation (the download fills the share
// that DownloadScale gives it, as in the window); the bytes are the download's own.

#include <cstdint>
#include <string>

namespace App {

enum class ProgressPhase { RemovingEarlierVersion, Downloading, Verifying, Installing };

struct ProgressState {
    ProgressPhase phase = ProgressPhase::Downloading;
    int percent = 0;            // of the whole installation, 0 to 100
    uint64_t bytesDone = 0;     // of the package
    uint64_t bytesTotal = 0;    // 0: not known yet
    double bytesPerSecond = -1; // negative: not known yet
    int attempt = 1;            // of the whole download; shown from the second on
    bool waiting = false;       // the download receives nothing for now (speed and time left are then moot)
    int retryInSeconds = -1;    // the download failed and starts again in this many seconds; -1: no restart pending
};

// "Downloading", "Removing the earlier version", ...
std::string PhaseName(ProgressPhase phase);

// The line for a terminal `columns` wide (0: not known, taken as 80). It stays shorter
// than the width so that the cursor never wraps; when space is short the bar goes first,
// then speed and time left, then the bytes, then the attempt; the phase and the percent
// are cut only when nothing else is left. With `colour` the phase is bold and the filled
// part of the bar green (escape sequences do not count towards the width).
std::string FormatProgressLine(const ProgressState& state, int columns, bool colour);

// The line for a log or a pipe: every field, no bar, no colour.
std::string FormatPlainProgressLine(const ProgressState& state);

// Sizes in decimal units: "512 B", "12.3 kB", "54.0 MB", "123 MB", "1.5 GB".
std::string FormatSize(uint64_t bytes);

// "4.1 MB/s".
std::string FormatSpeed(double bytesPerSecond);

// Time left at the current speed: "9s", "1m05s", "2h03m".
std::string FormatDuration(uint64_t seconds);

// The line that ends a successful run: "Tessaly 1.7.9 installed in /home/ana/.local/opt/Tessaly
// and started" (or "(not started)").
std::string FormatClosingLine(const std::string& product, const std::string& version, const std::string& directory,
                              bool started);

} // namespace App
