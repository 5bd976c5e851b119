#pragma once
// Reads one property of a D-Bus service with a bounded wait, without starting the service
// for the question.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct DbusPropertyQuery {
    // Empty: the system bus; otherwise the address of the bus to ask (a session bus).
    std::string busAddress;
    const char* service = "";
    const char* path = "";
    const char* interfaceName = "";
    const char* property = "";
    int timeoutMs = 1000;
};

// The property's value when it is an unsigned number or a boolean (0 or 1); nothing when
// the bus or the service is absent, does not answer in time, or has another type.
std::optional<uint32_t> ReadDbusProperty(const DbusPropertyQuery& query);

} // namespace platform
