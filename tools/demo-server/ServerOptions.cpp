/*
 * Parses the demo server's arguments as name-value pairs in any order, with a later value
 * overriding an earlier one. Numbers go through ParseByteCount, which takes a non-negative decimal
 * optionally followed by one of k, K, M or G. --port additionally allows digits only, and
 * --package is the one required option.
 */
#include "ServerOptions.h"

#include <charconv>

namespace DemoServer {

std::optional<int64_t> ParseByteCount(const std::string& text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading '-' for this signed type, so the value < 0 test refuses
    // negatives. An empty string or one without leading digits stops at the start and is refused.
    if (error != std::errc() || stop == text.data() || value < 0) return std::nullopt;
    int shift = 0;
    if (stop != end) {
        // Exactly one character may follow the digits, so "8MB" or "8 M" is refused.
        if (stop + 1 != end) return std::nullopt;
        switch (*stop) {
        case 'k':
        case 'K': shift = 10; break;
        case 'M': shift = 20; break;
        case 'G': shift = 30; break;
        default: return std::nullopt;
        }
    }
    // Keeps the shifted result within 2^62. With G the largest count accepted is 4294967296
    // (2^32), which gives exactly 2^62; 4294967297G is refused.
    if (value > (INT64_C(1) << (62 - shift))) return std::nullopt;
    return value << shift;
}

ParsedServerOptions ParseServerOptions(const std::vector<std::string>& arguments)
{
    ServerOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Every option takes a value, so a name in last place is refused even when it is unknown.
        if (i + 1 == arguments.size()) return {std::nullopt, name + " needs a value"};
        const std::string& value = arguments[++i];
        if (name == "--package") {
            options.package = value;
        } else if (name == "--bind") {
            options.bindAddress = value;
        } else if (name == "--port") {
            const auto port = ParseByteCount(value);
            // ParseByteCount allows a suffix, so only the digit check refuses "1k" (1024, which is
            // in range). 65536 fails the range check.
            if (!port || *port > 65535 || value.find_first_not_of("0123456789") != std::string::npos)
                return {std::nullopt, "--port wants a number from 0 to 65535, not \"" + value + "\""};
            options.port = static_cast<int>(*port);
        } else if (name == "--rate" || name == "--cut-every") {
            const auto bytes = ParseByteCount(value);
            if (!bytes)
                return {std::nullopt, name + " wants a byte count such as 4194304 or 8M, not \"" + value + "\""};
            (name == "--rate" ? options.rate : options.cutEvery) = *bytes;
        } else {
            return {std::nullopt, "unknown option \"" + name + "\""};
        }
    }
    // Checked after the loop, so --package may appear anywhere on the line.
    if (options.package.empty()) return {std::nullopt, "--package FILE is required"};
    return {options, ""};
}

std::string ServerUsage()
{
    return "usage: demo-server --package FILE [--port N] [--bind ADDRESS] [--rate BYTES_PER_SECOND]\n"
           "                   [--cut-every BYTES]\n";
}

} // namespace DemoServer
