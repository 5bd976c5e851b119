#pragma once
// A demo program started as the installer starts it: directly, its standard output on a
// pipe that the test reads line by line.

#include <optional>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/Process.h"

namespace ToolTests {

class ToolProcess {
public:
    explicit ToolProcess(const std::vector<std::string>& argv);
    ~ToolProcess();

    // The next line without its line feed; nothing at the end of the output.
    std::optional<std::string> ReadLine();
    // Every line still to come, then the exit code.
    std::vector<std::string> ReadAll();
    int Wait();
    void Kill();
    int Id() const { return process_->Id(); }

private:
    platform::FileDescriptor output_;
    std::optional<platform::Process> process_;
    std::string pending_;
    bool ended_ = false;
};

} // namespace ToolTests
