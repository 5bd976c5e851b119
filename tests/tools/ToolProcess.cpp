/*
 * Starts a program with its standard output on a pipe and reads that output line by line, keeping
 * partial reads in pending_ until a line feed arrives and setting ended_ once a read returns
 * nothing or fails. Destruction kills and reaps a child that has not exited yet, so a test that
 * never calls Wait leaves no process running behind it.
 */
#include "tools/ToolProcess.h"

#include <stdexcept>
#include <system_error>

namespace ToolTests {

ToolProcess::ToolProcess(const std::vector<std::string>& argv)
{
    platform::PipeEnds pipe = platform::CreatePipe();
    std::error_code error;
    process_ = platform::Process::Spawn(argv, -1, pipe.write.Get(), -1, error);
    if (!process_) throw std::runtime_error("cannot start " + argv.front() + ": " + error.message());
    output_ = std::move(pipe.read);
}

ToolProcess::~ToolProcess()
{
    if (process_ && !process_->TryGetExitCode()) {
        process_->Kill();
        process_->WaitForExit(-1);
    }
}

std::optional<std::string> ToolProcess::ReadLine()
{
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        // Buffered lines are handed out before the end is reported; text after the last line feed
        // is never returned.
        if (ended_) return std::nullopt;
        char buffer[4096];
        const long n = platform::ReadSome(output_.Get(), buffer, sizeof buffer);
        if (n <= 0) ended_ = true;
        else pending_.append(buffer, static_cast<size_t>(n));
    }
}

std::vector<std::string> ToolProcess::ReadAll()
{
    std::vector<std::string> lines;
    while (auto line = ReadLine()) lines.push_back(*line);
    return lines;
}

int ToolProcess::Wait()
{
    return process_->WaitForExit(-1).value_or(-1);
}

void ToolProcess::Kill()
{
    process_->Kill();
}

} // namespace ToolTests
