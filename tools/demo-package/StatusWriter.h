#pragma once
// Status lines on standard output, the package's only channel to the installer: one
// write per line, so that a line never reaches the reader in two pieces of ours.

#include <string>
#include <string_view>

namespace DemoPackage {

class StatusWriter {
public:
    explicit StatusWriter(int fd) : fd_(fd) {}

    void Line(std::string_view key, std::string_view value);
    // A fraction from 0 to 1; repeated or smaller fractions are dropped, and steps below
    // one percent too, except the final 1.
    void Progress(double fraction);
    // The failure ending: the reason, then the failed state.
    void Fail(const std::string& reason);

private:
    int fd_;
    double lastProgress_ = -1;
};

} // namespace DemoPackage
