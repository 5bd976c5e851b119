#pragma once
// The accessibility bus as the framework sees it: windows are added and removed as they
// open and close, a node that goes away is reported before it is freed, and everything else
// (names, states, texts, values, focus, children) is read back from the nodes; the bridge
// compares what it reads after every message and announces the differences.
//
// Start gives a bridge only when assistive technology listens; otherwise nothing of the
// accessibility stack is loaded or initialised.

#include <memory>
#include <string>

#include "platform/accessibility/AccessibleNode.h"

namespace platform {
class WindowSystem;
}

namespace platform::accessibility {

struct StartOptions {
    // The process environment's say: NO_AT_BRIDGE, AT_SPI_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS.
    bool disabled = false;         // NO_AT_BRIDGE=1
    bool busNamed = false;         // AT_SPI_BUS_ADDRESS set: someone made a bus for us
    std::string sessionBusAddress; // where to ask whether assistive technology is enabled
    std::string applicationName;
};

class Bridge {
public:
    virtual ~Bridge() = default;
    virtual void AddWindow(AccessibleNode& window) = 0;
    virtual void RemoveWindow(AccessibleNode& window) = 0;
    // The node is about to be freed; the bridge stops reading it.
    virtual void NodeGone(AccessibleNode& node) = 0;
};

struct StartResult {
    std::unique_ptr<Bridge> bridge; // null when nobody listens or the bridge failed
    std::string reason;             // why not
};

// Options from the environment of this process.
StartOptions OptionsFromEnvironment(std::string applicationName);
// Whether assistive technology listens: not disabled, and a bus named in the environment
// or the session's accessibility status enabled. Asks the session bus (briefly) only when
// the environment does not decide.
bool AssistiveTechnologyListens(const StartOptions& options);
// Loads and starts the bridge when assistive technology listens; it runs its work in the
// window system's loop.
StartResult Start(WindowSystem& system, const StartOptions& options);

} // namespace platform::accessibility
