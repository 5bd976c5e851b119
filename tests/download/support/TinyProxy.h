#pragma once
// A real HTTP proxy on loopback for one test: tinyproxy in the foreground with its
// configuration and log in the test's scratch folder, on a free port.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Process.h"

namespace TestSupport {

class TinyProxy {
public:
    // Starts the proxy and waits until it accepts connections; throws when it cannot.
    explicit TinyProxy(const std::filesystem::path& folder);
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;
    ~TinyProxy();

    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int port_ = 0;
    std::optional<platform::Process> process_;
};

// A loopback port that nothing listens on: it was bound to port 0 and released.
int UnusedPort();

} // namespace TestSupport
