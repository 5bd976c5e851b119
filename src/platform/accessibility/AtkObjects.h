#pragma once
// The ATK objects that stand for the nodes: one GObject per node, reading the node each
// time a screen reader asks, and the application object above the windows.

#include <atk/atk.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/accessibility/AccessibleNode.h"

namespace platform::accessibility {

// What the objects ask of the bridge that owns them.
class ObjectDirectory {
public:
    virtual ~ObjectDirectory() = default;
    // The object of a node the bridge knows (made when first asked); borrowed.
    virtual AtkObject* ObjectFor(AccessibleNode& node) = 0;
    virtual AtkObject* Application() = 0;
    virtual std::vector<AccessibleNode*> Windows() const = 0;
    // Actions and focus requests run later on the window thread, outside the bus's handling.
    virtual void QueueAction(AccessibleNode& node, std::size_t index) = 0;
    virtual void QueueFocus(AccessibleNode& node) = 0;
};

// A new object (one reference) for the node.
AtkObject* NewNodeObject(AccessibleNode& node, ObjectDirectory& directory);
// The node is gone: the object answers as defunct from now on.
void DetachNodeObject(AtkObject* object);
AtkObject* NewApplicationObject(ObjectDirectory& directory, const std::string& name);
// Makes ATK's root the application object and names the toolkit; before the bridge starts.
void InstallRoot(AtkObject* application);

std::string ToUtf8(std::wstring_view text);

} // namespace platform::accessibility
