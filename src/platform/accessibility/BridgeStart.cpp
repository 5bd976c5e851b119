#include <cstdlib>
#include <string_view>

#include "platform/DbusProperty.h"
#include "platform/accessibility/AtkBridge.h"
#include "platform/accessibility/Bridge.h"

namespace platform::accessibility {
namespace {

// Long enough for a busy session bus, short enough not to be felt before the first frame.
constexpr int kStatusTimeoutMs = 500;

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

StartOptions OptionsFromEnvironment(std::string applicationName)
{
    StartOptions options;
    options.disabled = Variable("NO_AT_BRIDGE") == "1";
    options.busNamed = !Variable("AT_SPI_BUS_ADDRESS").empty();
    options.sessionBusAddress = Variable("DBUS_SESSION_BUS_ADDRESS");
    options.applicationName = std::move(applicationName);
    return options;
}

bool AssistiveTechnologyListens(const StartOptions& options)
{
    if (options.disabled) return false;
    if (options.busNamed) return true;
    if (options.sessionBusAddress.empty()) return false;
    // A screen reader (or an inspector) switches the session's accessibility status on; a
    // desktop runs the accessibility bus whether anyone listens or not.
    const auto enabled = ReadDbusProperty(DbusPropertyQuery{options.sessionBusAddress, "org.a11y.Bus", "/org/a11y/bus",
                                                            "org.a11y.Status", "IsEnabled", kStatusTimeoutMs});
    return enabled.value_or(0) != 0;
}

StartResult Start(WindowSystem& system, const StartOptions& options)
{
    if (options.disabled) return {nullptr, "NO_AT_BRIDGE=1"};
    if (!AssistiveTechnologyListens(options)) return {nullptr, "no assistive technology listens"};
    auto bridge = std::make_unique<AtkBridge>(system, options.applicationName);
    std::string reason;
    if (!bridge->Connect(reason)) return {nullptr, reason};
    return {std::move(bridge), {}};
}

} // namespace platform::accessibility
