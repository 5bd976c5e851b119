#pragma once
// What the silent mode shows while it works. On a terminal: one line that keeps being
// rewritten (phase, percent of the whole installation, download speed). Otherwise: plain
// lines, one per phase and per tenth of the way, for logs and scripts.

#include <cstdint>
#include <cstdio>
#include <string>

namespace App {

class SilentProgress {
public:
    SilentProgress(std::FILE* out, bool isTerminal) : out_(out), isTerminal_(isTerminal) {}

    // A new phase ("Removing the earlier installation", "Downloading", "Installing").
    void Phase(const std::string& name);
    // Percent of the whole installation, and the download speed in bytes per second
    // (negative: not downloading).
    void Update(int percent, double bytesPerSecond = -1);
    // A line of its own (a message of the package, a notice), kept above the progress line.
    void Line(const std::string& text);
    // Ends the progress line.
    void Finish();

private:
    void Draw();

    std::FILE* out_;
    bool isTerminal_;
    std::string phase_;
    int percent_ = 0;
    double speed_ = -1;
    int lastPrintedTenth_ = -1;
    bool lineOpen_ = false;
};

// "4.2 MB/s", "512 KB/s".
std::string FormatSpeed(double bytesPerSecond);

} // namespace App
