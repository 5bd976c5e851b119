#pragma once
// The demo server's command line:
//
//   demo-server --package FILE [--port N] [--bind ADDRESS] [--rate BYTES_PER_SECOND]
//               [--cut-every BYTES]
//
// Numbers may end in k, M or G (powers of 1024). A rate of 0 means no limit; --port 0
// asks the system for a free port (the first line of the log names it).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DemoServer {

inline constexpr int kDefaultPort = 18406;
// About a home broadband line, so that a person sees the progress page for a few seconds.
inline constexpr int64_t kDefaultRate = 8 * 1024 * 1024;

struct ServerOptions {
    std::string package;
    std::string bindAddress = "127.0.0.1";
    int port = kDefaultPort;
    int64_t rate = kDefaultRate; // body bytes per second and connection; 0: unlimited
    int64_t cutEvery = 0;        // close a connection after this many body bytes; 0: never
};

struct ParsedServerOptions {
    std::optional<ServerOptions> options;
    std::string error; // why the command line was refused, when options is empty
};

// `arguments` without the program name.
ParsedServerOptions ParseServerOptions(const std::vector<std::string>& arguments);

// "12", "64k", "8M", "1G" → bytes; nothing for anything else or a value past 2^62.
std::optional<int64_t> ParseByteCount(const std::string& text);

std::string ServerUsage();

} // namespace DemoServer
