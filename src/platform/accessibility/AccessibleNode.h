#pragma once
// What assistive technology learns about one window or control, described without any
// toolkit's types: the framework implements it for its controls, the bridge reads it
// whenever a screen reader asks and compares it after every message to announce changes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Geometry.h"

namespace platform::accessibility {

enum class Role {
    Frame,
    Dialog,
    PushButton,
    CheckBox,
    RadioButton,
    Link,
    Label,
    TextEntry,
    ProgressBar,
    ComboBox,
    List,
    ListItem,
    PageTabList,
    PageTab,
    Panel,
};

struct States {
    bool enabled = true;
    bool showing = true; // visible itself and all its ancestors shown
    bool focusable = false;
    bool focused = false;
    bool checkable = false;
    bool checked = false;
    bool selectable = false;
    bool selected = false;
    bool editable = false;
    bool active = false; // windows: the one with the keyboard
    bool modal = false;
    bool operator==(const States&) const = default;
};

struct ValueRange {
    double minimum = 0;
    double maximum = 0;
    double current = 0;
    bool operator==(const ValueRange&) const = default;
};

class AccessibleNode {
public:
    virtual ~AccessibleNode() = default;

    virtual Role GetRole() const = 0;
    virtual std::wstring GetName() const = 0;
    // For a box: its message, read with it when it opens.
    virtual std::wstring GetDescription() const { return {}; }
    virtual States GetStates() const = 0;
    // Screen coordinates.
    virtual Rect GetScreenRect() const = 0;
    virtual AccessibleNode* GetParent() const = 0;
    virtual std::vector<AccessibleNode*> GetChildren() const = 0;

    // Action names ("click", "press", "toggle"); DoAction is called on the window thread
    // outside any message handling of the bridge, so it may open a box.
    virtual std::vector<std::string> GetActions() const { return {}; }
    virtual bool DoAction(std::size_t /*index*/) { return false; }
    virtual bool GrabFocus() { return false; }

    // Text entries: the text and the caret (in characters).
    virtual bool HasText() const { return false; }
    virtual std::wstring GetText() const { return {}; }
    virtual int GetCaret() const { return 0; }

    // Progress bars.
    virtual std::optional<ValueRange> GetValue() const { return std::nullopt; }
};

} // namespace platform::accessibility
