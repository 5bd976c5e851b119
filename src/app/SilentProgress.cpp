/*
 * Drives the silent mode's progress output. Show keeps the latest state, then either redraws one
 * in-place line on a terminal or prints throttled plain lines. Line prints a line of its own above
 * that progress line, and Finish ends the line or prints a held-back plain state. The terminal
 * path keeps its own record (drawn_, drawnColumns_, lineOpen_) and the plain path keeps another
 * (printed_, printedAny_, printedPhase_, printedMs_). Line and Finish only redraw or print a state
 * once Show has set hasState_.
 */
#include "app/SilentProgress.h"

#include <cstring>

namespace App {

namespace {

// Columns taken on screen: everything but the escape sequences the line may carry.
size_t VisibleColumns(const std::string& line)
{
    // Each escape sequence is skipped from its ESC up to and including its 'm':
    // "\033[32mOK\033[0m" counts 2. An ESC with no 'm' after it swallows the rest of the line.
    size_t columns = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\033') {
            while (i < line.size() && line[i] != 'm') ++i;
            continue;
        }
        ++columns;
    }
    return columns;
}

} // namespace

ProgressOutput ChooseProgressOutput(bool isTerminal, const char* noColor, const char* term)
{
    ProgressOutput output;
    output.isTerminal = isTerminal;
    // escapes is worked out even off a terminal, but only the terminal paths read it.
    const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
    output.escapes = !dumb;
    // An empty NO_COLOR keeps colour. A non-terminal never gets colour, whatever the variables
    // say.
    output.colour = isTerminal && !dumb && (noColor == nullptr || noColor[0] == '\0');
    return output;
}

void SilentProgress::Show(const ProgressState& state)
{
    state_ = state;
    hasState_ = true;
    if (output_.isTerminal) Redraw();
    else PrintPlain();
}

void SilentProgress::Line(const std::string& text)
{
    // Without escapes the old line is wiped with a carriage return, drawnColumns_ blanks and
    // another carriage return.
    if (output_.isTerminal && lineOpen_) {
        // Take the progress line off, print the text in its place, and draw it again below.
        if (output_.escapes) std::fputs("\r\033[K", out_);
        else std::fprintf(out_, "\r%*s\r", static_cast<int>(drawnColumns_), "");
        lineOpen_ = false;
        drawn_.clear();
    }
    std::fprintf(out_, "%s\n", text.c_str());
    // No state yet means nothing to draw back below the text.
    if (output_.isTerminal && hasState_) Redraw();
    std::fflush(out_);
}

void SilentProgress::Finish()
{
    if (output_.isTerminal) {
        if (lineOpen_) std::fputc('\n', out_);
        lineOpen_ = false;
        drawn_.clear();
    } else if (hasState_) {
        const std::string line = FormatPlainProgressLine(state_);
        // Skips the line PrintPlain already printed, so a held-back state appears once.
        if (line != printed_) std::fprintf(out_, "%s\n", line.c_str());
        printed_ = line;
    }
    std::fflush(out_);
}

void SilentProgress::Redraw()
{
    // With no width function the width passed is 0, "not known".
    const int columns = output_.columns ? output_.columns() : 0;
    const std::string line = FormatProgressLine(state_, columns, output_.colour);
    // An unchanged line is not written again, which keeps repeated Show calls from flooding the
    // terminal.
    if (lineOpen_ && line == drawn_) return;
    const size_t visible = VisibleColumns(line);
    if (output_.escapes) std::fprintf(out_, "\r\033[K%s", line.c_str());
    else {
        // No clear-to-end: blanks cover what a longer line before left behind.
        const int pad = drawnColumns_ > visible ? static_cast<int>(drawnColumns_ - visible) : 0;
        // Example: 40 columns drawn before and 30 now gives 10 blanks after the line.
        std::fprintf(out_, "\r%s%*s", line.c_str(), pad, "");
    }
    drawn_ = line;
    drawnColumns_ = visible;
    lineOpen_ = true;
    std::fflush(out_);
}

void SilentProgress::PrintPlain()
{
    // Without a clock now stays 0, so within a phase only the first line prints and later ones
    // wait for a phase change.
    const uint64_t now = output_.nowMs ? output_.nowMs() : 0;
    const bool newPhase = !printedAny_ || state_.phase != printedPhase_;
    // Example: 1500 ms after the last line in the same phase passes this test, but still prints
    // only if the text changed.
    if (!newPhase && now - printedMs_ < 1000) return;
    const std::string line = FormatPlainProgressLine(state_);
    if (!newPhase && line == printed_) return;
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
    printed_ = line;
    printedAny_ = true;
    printedPhase_ = state_.phase;
    printedMs_ = now;
}

} // namespace App
