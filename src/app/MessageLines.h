#pragma once
// The package's messages as lines for the silent mode's output. A package that prints
// status lines in a loop must not flood a terminal or a log: a message equal to the one
// before is counted, not printed again, and at most a few different ones are printed a
// second, the rest counted. The counts are said in a line of their own before the next
// message that is printed, and at the end. Memory stays the same however many come.

#include <cstdint>
#include <string>
#include <vector>

namespace App {

class MessageLines {
public:
    static constexpr int kPerSecond = 5;

    // The lines to print for a message arriving at `nowMs` (a monotonic clock); none when
    // it is held back.
    std::vector<std::string> Take(const std::string& text, uint64_t nowMs);
    // What is left to say at the end: the counts still held back.
    std::vector<std::string> Finish();

private:
    void SayCounts(std::vector<std::string>& lines);

    std::string last_;
    bool lastShown_ = false;
    uint64_t repeats_ = 0; // of the last printed message, not printed
    uint64_t dropped_ = 0; // other messages not printed
    uint64_t windowStartMs_ = 0;
    int shownInWindow_ = 0;
    bool any_ = false;
};

} // namespace App
