#pragma once
// What the kernel says about the machine.

#include <optional>
#include <string>

namespace platform {

struct KernelIdentity {
    std::string system;  // "Linux"
    std::string release; // "6.1.0-13-amd64"
    std::string machine; // "x86_64"
};

// Nothing when the kernel cannot be asked.
std::optional<KernelIdentity> QueryKernelIdentity();

} // namespace platform
