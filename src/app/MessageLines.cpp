/*
 * Take filters each message. A repeat of the last one only bumps a counter. A new one is printed
 * while fewer than kPerSecond have been printed in the current one-second window, and is counted
 * as dropped otherwise. SayCounts puts the pending counts ahead of the next printed line and at
 * Finish, then clears them.
 */
#include "app/MessageLines.h"

namespace App {

namespace {

constexpr uint64_t kWindowMs = 1000;

std::string Times(uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " time" : " times");
}

} // namespace

std::vector<std::string> MessageLines::Take(const std::string& text, uint64_t nowMs)
{
    std::vector<std::string> lines;
    if (any_ && text == last_) {
        // A repeat of a message that was itself held back counts as dropped, not as a repeat of a
        // printed line.
        if (lastShown_) ++repeats_;
        else ++dropped_;
        return lines;
    }
    // The window begins at the first new message after it has run 1000 ms, not on fixed second
    // boundaries.
    if (!any_ || nowMs - windowStartMs_ >= kWindowMs) {
        windowStartMs_ = nowMs;
        shownInWindow_ = 0;
    }
    any_ = true;
    last_ = text;
    lastShown_ = shownInWindow_ < kPerSecond;
    if (!lastShown_) {
        ++dropped_;
        return lines;
    }
    ++shownInWindow_;
    SayCounts(lines);
    lines.push_back("Message: " + text);
    return lines;
}

std::vector<std::string> MessageLines::Finish()
{
    std::vector<std::string> lines;
    SayCounts(lines);
    return lines;
}

void MessageLines::SayCounts(std::vector<std::string>& lines)
{
    if (repeats_ > 0) lines.push_back("(the message above repeated " + Times(repeats_) + ")");
    if (dropped_ > 0)
        lines.push_back(std::string("(")
                            .append(std::to_string(dropped_))
                            .append(dropped_ == 1 ? " more message" : " more messages")
                            .append(" of the package not shown)"));
    repeats_ = dropped_ = 0;
}

} // namespace App
