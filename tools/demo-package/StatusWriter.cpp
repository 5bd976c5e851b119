#include "StatusWriter.h"

#include <cstdio>

#include "platform/FileDescriptor.h"

namespace DemoPackage {

void StatusWriter::Line(std::string_view key, std::string_view value)
{
    std::string line;
    line.reserve(key.size() + value.size() + 2);
    line.append(key).append("=").append(value).append("\n");
    // A reader that has gone away is not a reason to stop installing.
    platform::WriteAll(fd_, line.data(), line.size());
}

void StatusWriter::Progress(double fraction)
{
    if (fraction <= lastProgress_ || (fraction < 1 && fraction - lastProgress_ < 0.01)) return;
    lastProgress_ = fraction;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", fraction);
    Line("Progress", text);
}

void StatusWriter::Fail(const std::string& reason)
{
    // A line break inside the reason would start a line of its own.
    std::string oneLine = reason;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r') c = ' ';
    Line("Error", oneLine);
    Line("State", "Fail");
}

} // namespace DemoPackage
