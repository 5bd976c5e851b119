#pragma once
// The bridge over ATK and the AT-SPI bus: an ATK object per node, the application object
// as ATK's root, the bus adaptor loaded at run time, and the comparison after every
// message that turns changes of the nodes into ATK signals.

#include <atk/atk.h>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/accessibility/AtkObjects.h"
#include "platform/accessibility/Bridge.h"
#include "platform/accessibility/GlibLoop.h"
#include "platform/window/LoopSource.h"

namespace platform::accessibility {

class AtkBridge final : public Bridge, public ObjectDirectory, public LoopSource {
public:
    AtkBridge(WindowSystem& system, const std::string& applicationName);
    ~AtkBridge() override;
    AtkBridge(const AtkBridge&) = delete;
    AtkBridge& operator=(const AtkBridge&) = delete;

    // Loads the bus adaptor and connects; false with the reason when it cannot.
    bool Connect(std::string& reason);

    void AddWindow(AccessibleNode& window) override;
    void RemoveWindow(AccessibleNode& window) override;
    void NodeGone(AccessibleNode& node) override;

    AtkObject* ObjectFor(AccessibleNode& node) override;
    AtkObject* Application() override { return application_; }
    std::vector<AccessibleNode*> Windows() const override { return windows_; }
    void QueueAction(AccessibleNode& node, std::size_t index) override;
    void QueueFocus(AccessibleNode& node) override;

    int RunDue() override;
    // Compares every node with what was last read and announces the differences.
    void Refresh();

private:
    struct Seen {
        std::wstring name;
        std::wstring description;
        States states;
        std::vector<AccessibleNode*> children;
        std::wstring text;
        int caret = 0;
        int percent = -1;
    };
    struct Entry {
        AtkObject* object = nullptr;
        Seen seen;
    };
    struct Request {
        AccessibleNode* node;
        std::size_t action;
        bool focus;
    };

    static Seen Read(const AccessibleNode& node);
    Entry& EntryFor(AccessibleNode& node);
    void Visit(AccessibleNode& node);
    void Announce(AccessibleNode& node, Entry& entry, const Seen& now);
    void RunRequests();

    WindowSystem& system_;
    AtkObject* application_ = nullptr;
    std::vector<AccessibleNode*> windows_;
    std::unordered_map<AccessibleNode*, Entry> entries_;
    std::deque<Request> requests_;
    std::unique_ptr<GlibLoop> loop_;
    void (*cleanup_)() = nullptr;
    bool connected_ = false;
};

} // namespace platform::accessibility
