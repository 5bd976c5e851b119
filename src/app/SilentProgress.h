#pragma once
// Where the silent mode's progress goes. On a terminal: one line redrawn in place that
// fits the terminal's width. Otherwise (a log, a pipe): plain lines, one at every phase
// change and at most one a second in between, so that a log stays readable.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/ProgressLine.h"

namespace App {

struct ProgressOutput {
    bool isTerminal = false;
    bool escapes = true; // the terminal understands clear-to-end-of-line (not so for TERM=dumb)
    bool colour = false;
    std::function<int()> columns;    // the terminal's width now; 0 when not known
    std::function<uint64_t()> nowMs; // a monotonic clock, for the pace of plain lines
};

// What a terminal gets from the user's environment: colour unless NO_COLOR is set (and
// not empty) or TERM is "dumb", which also rules out the clear-to-end sequence. Either
// variable may be null (unset).
ProgressOutput ChooseProgressOutput(bool isTerminal, const char* noColor, const char* term);

class SilentProgress {
public:
    SilentProgress(std::FILE* out, ProgressOutput output) : out_(out), output_(std::move(output)) {}

    // The state now. A new phase is always shown.
    void Show(const ProgressState& state);
    // A line of its own (a message of the package, a notice), kept above the progress line.
    void Line(const std::string& text);
    // Ends the progress line; without a terminal, prints the last state if it was held back.
    void Finish();

private:
    void Redraw();
    void PrintPlain();

    std::FILE* out_;
    ProgressOutput output_;
    bool hasState_ = false;
    ProgressState state_;
    // Terminal: the line on screen (visible columns, for TERM=dumb's padding).
    std::string drawn_;
    size_t drawnColumns_ = 0;
    bool lineOpen_ = false;
    // Plain lines: the last one printed, its phase and when.
    std::string printed_;
    bool printedAny_ = false;
    ProgressPhase printedPhase_ = ProgressPhase::Downloading;
    uint64_t printedMs_ = 0;
};

} // namespace App
