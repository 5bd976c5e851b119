/*
 * Tests the silent mode's progress display: when it writes a phase and sizes, and in what form, on
 * a plain stream and on a terminal. Screen puts the clock and the width under the test's control
 * and captures every byte written into a string through an in-memory stream. Each test drives
 * SilentProgress through Show, Line and Finish, then compares the exact output. The last test
 * checks only how ChooseProgressOutput picks colour and escapes from the terminal flag, the
 * no-colour value and the terminal name.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/ProgressStates.h"
#include "app/SilentProgress.h"

using namespace App;

namespace {

using testing_support::At;
using testing_support::MB;

// What the progress display writes while `show` drives it, with the clock and the width
// in the test's hands.
struct Screen {
    // The time the display reads through output.nowMs; tests move it between calls to cross or
    // miss the once-a-second limit.
    uint64_t nowMs = 0;
    // Read through output.columns on each draw, so a change in the middle of a test reaches the
    // next line drawn.
    int columns = 80;

    // The clock and width lambdas capture this Screen, so later changes to nowMs and columns are
    // seen by the display; the Screen must outlive the progress object, as it does here.
    std::string Shown(ProgressOutput output, const std::function<void(SilentProgress&)>& show)
    {
        output.columns = [this] { return columns; };
        output.nowMs = [this] { return nowMs; };
        char* text = nullptr;
        size_t size = 0;
        // open_memstream grows a malloc'd buffer; text and size hold the final content only once
        // the stream is flushed or closed.
        std::FILE* out = open_memstream(&text, &size);
        {
            // The inner scope destroys progress before fclose, so anything it writes on
            // destruction still lands in the buffer.
            SilentProgress progress(out, std::move(output));
            show(progress);
        }
        // Closing sets text and size to the final content; the buffer then belongs to the caller,
        // hence the free below.
        std::fclose(out);
        std::string shown(text, size);
        std::free(text);
        return shown;
    }
};

} // namespace

// Without a terminal every line ends in a newline. A new phase prints at once, while progress
// within a phase waits a second after the last print: 5% at 400 ms is dropped, 7% at 1000 ms is
// printed. A repeat of the same state prints nothing, and Finish prints the state still held back.
TEST(SilentProgress, WithoutATerminalPrintsEveryPhaseAndAtMostOneLineASecond)
{
    Screen screen;
    const std::string shown =
        screen.Shown(ChooseProgressOutput(false, nullptr, "xterm"), [&](SilentProgress& progress) {
            progress.Show(At(ProgressPhase::Downloading, 0));
            screen.nowMs = 400;
            progress.Show(At(ProgressPhase::Downloading, 5, 5 * MB, 70 * MB)); // held back: too soon
            screen.nowMs = 1000;
            progress.Show(At(ProgressPhase::Downloading, 7, 7 * MB, 70 * MB)); // a second after the last
            screen.nowMs = 1500;
            progress.Show(At(ProgressPhase::Verifying, 70, 70 * MB, 70 * MB)); // a new phase, at once
            progress.Line("notice: checked");
            screen.nowMs = 1600;
            progress.Show(At(ProgressPhase::Installing, 70));
            screen.nowMs = 3000;
            progress.Show(At(ProgressPhase::Installing, 70));  // nothing new to say
            progress.Show(At(ProgressPhase::Installing, 100)); // held back, then printed by Finish
            progress.Finish();
        });
    EXPECT_EQ(shown, "Downloading   0%\n"
                     "Downloading   7%  7.0 MB of 70.0 MB\n"
                     "Verifying  70%  70.0 MB of 70.0 MB\n"
                     "notice: checked\n"
                     "Installing  70%\n"
                     "Installing 100%\n");
}

// On a terminal each draw starts with a carriage return and an erase-line escape, the phase name
// is bold, and no newline follows. An unchanged state is not drawn again. Line clears the progress
// line, writes its text with a newline, and the progress line is drawn again after it; Finish ends
// the last one with a newline.
TEST(SilentProgress, OnATerminalRedrawsOneLineThatFollowsTheWidth)
{
    Screen screen;
    // An empty no-colour value still allows colour, as the case table below also shows.
    const std::string shown = screen.Shown(ChooseProgressOutput(true, "", "xterm"), [&](SilentProgress& progress) {
        screen.columns = 40;
        progress.Show(At(ProgressPhase::Downloading, 35, 12'300'000, 54 * MB));
        progress.Show(At(ProgressPhase::Downloading, 35, 12'300'000, 54 * MB)); // unchanged: not drawn again
        progress.Line("Message: hello");
        screen.columns = 20;
        progress.Show(At(ProgressPhase::Installing, 100));
        progress.Finish();
    });
    EXPECT_EQ(shown, "\r\033[K\033[1mDownloading\033[0m  35%  12.3 MB of 54.0 MB"
                     "\r\033[KMessage: hello\n"
                     "\r\033[K\033[1mDownloading\033[0m  35%  12.3 MB of 54.0 MB"
                     "\r\033[K\033[1mInstalling\033[0m 100%\n");
}

// Without escapes a line is overwritten by carriage return alone, so a shorter line is padded with
// spaces to the longer one: the 15-character installing line gets 21 spaces to cover the 36
// before. Before Line the line is blanked with spaces of its own width, and Finish draws the last
// state again with a newline.
TEST(SilentProgress, ADumbTerminalGetsNoEscapesAndBlanksOverTheLongerLine)
{
    Screen screen;
    screen.columns = 40;
    // The terminal name "dumb" turns escapes off, and colour with them, even on a terminal.
    const std::string shown = screen.Shown(ChooseProgressOutput(true, nullptr, "dumb"), [&](SilentProgress& progress) {
        progress.Show(At(ProgressPhase::Downloading, 35, 12'300'000, 54 * MB));
        screen.columns = 20;
        progress.Show(At(ProgressPhase::Installing, 100));
        progress.Line("done");
        progress.Finish();
    });
    EXPECT_EQ(shown, "\rDownloading  35%  12.3 MB of 54.0 MB"
                     "\rInstalling 100%                     " // 36 columns before, 15 now
                     "\r               \rdone\n"
                     "\rInstalling 100%\n");
}

// Colour needs a terminal, a no-colour value that is null or empty, and a terminal name other than
// "dumb"; a missing name still gets colour. Escapes are off only for "dumb", and stay allowed
// without a terminal even though the first test shows none written there.
TEST(SilentProgress, ColourOnlyOnATerminalThatWantsIt)
{
    struct Case {
        bool isTerminal;
        const char* noColor;
        const char* term;
        bool colour;
        bool escapes;
    };
    const Case cases[] = {
        {true, nullptr, "xterm-256color", true, true},
        {true, "", "xterm", true, true},
        {true, "1", "xterm", false, true},
        {true, nullptr, "dumb", false, false},
        {true, nullptr, nullptr, true, true},
        {false, nullptr, "xterm", false, true},
    };
    for (const Case& c : cases) {
        const ProgressOutput output = ChooseProgressOutput(c.isTerminal, c.noColor, c.term);
        // The streamed values label a failing case, with "-" for a null string.
        EXPECT_EQ(output.colour, c.colour)
            << c.isTerminal << " " << (c.noColor ? c.noColor : "-") << " " << (c.term ? c.term : "-");
        EXPECT_EQ(output.escapes, c.escapes) << (c.term ? c.term : "-");
    }
}
