/*
 * Keeps one ATK object per accessible node, together with a snapshot of what that node last
 * reported, and turns differences between snapshots into ATK notifications. Windows registered
 * with AddWindow are the roots of the walk. Visit reads each node, creates objects for new nodes
 * without announcing them, announces changes for known nodes, and then descends into the current
 * children. Actions and focus requests from the bus are queued and run from RunDue before Refresh
 * compares the tree. Connect must succeed before the bridge joins the window system's loop; the
 * destructor undoes these steps in reverse.
 */
#include "platform/accessibility/AtkBridge.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/window/WindowSystem.h"

namespace platform::accessibility {
namespace {

// The bus adaptor is a library of its own; loaded only when someone listens.
constexpr const char* kAdaptorLibrary = "libatk-bridge-2.0.so.0";

int Percent(const std::optional<ValueRange>& range)
{
    if (!range) return -1;
    const double span = range->maximum - range->minimum;
    if (span <= 0) return 0;
    return static_cast<int>(std::lround(std::clamp((range->current - range->minimum) * 100 / span, 0.0, 100.0)));
}

void AnnounceStates(AtkObject* object, const States& was, const States& now)
{
    // Each row pairs a field with its ATK state and, where needed, a second state announced with
    // it; ATK_STATE_INVALID marks that there is none. The fields checkable, selectable and modal
    // do not appear here, so changes to them raise no state change.
    const std::tuple<bool States::*, AtkStateType, AtkStateType> table[] = {
        {&States::enabled, ATK_STATE_ENABLED, ATK_STATE_SENSITIVE},
        {&States::showing, ATK_STATE_SHOWING, ATK_STATE_VISIBLE},
        {&States::checked, ATK_STATE_CHECKED, ATK_STATE_INVALID},
        {&States::selected, ATK_STATE_SELECTED, ATK_STATE_INVALID},
        {&States::editable, ATK_STATE_EDITABLE, ATK_STATE_INVALID},
        {&States::focusable, ATK_STATE_FOCUSABLE, ATK_STATE_INVALID},
        {&States::active, ATK_STATE_ACTIVE, ATK_STATE_INVALID},
        {&States::focused, ATK_STATE_FOCUSED, ATK_STATE_INVALID},
    };
    for (const auto& [field, state, twin] : table) {
        if (was.*field == now.*field) continue;
        atk_object_notify_state_change(object, state, now.*field);
        if (twin != ATK_STATE_INVALID) atk_object_notify_state_change(object, twin, now.*field);
    }
    // Gaining focus is also reported through the focus tracker; this call is deprecated, so its
    // warning is silenced.
    if (!was.focused && now.focused) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(object);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void AnnounceText(AtkObject* object, const std::wstring& was, const std::wstring& now)
{
    // Finds the common prefix and suffix, so that only the changed middle is announced. Offsets
    // are in wchar_t units.
    size_t prefix = 0;
    while (prefix < was.size() && prefix < now.size() && was[prefix] == now[prefix]) ++prefix;
    size_t suffix = 0;
    // The suffix is bounded by what remains after the prefix, so the two never overlap. For
    // example, "aa" to "aaa" gives prefix 2 and suffix 0, which is one insertion at offset 2.
    while (suffix < was.size() - prefix && suffix < now.size() - prefix &&
           was[was.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // Example: "cat" to "cart" gives prefix 2 and suffix 1, so nothing is removed and one
    // character, "r", is inserted at offset 2.
    const size_t removed = was.size() - prefix - suffix;
    const size_t inserted = now.size() - prefix - suffix;
    if (removed)
        g_signal_emit_by_name(object, "text-remove", static_cast<gint>(prefix), static_cast<gint>(removed),
                              ToUtf8(std::wstring_view(was).substr(prefix, removed)).c_str());
    if (inserted)
        g_signal_emit_by_name(object, "text-insert", static_cast<gint>(prefix), static_cast<gint>(inserted),
                              ToUtf8(std::wstring_view(now).substr(prefix, inserted)).c_str());
}

} // namespace

// The application object is created and installed as ATK's root before Connect, so that the
// adaptor finds it when it starts.
AtkBridge::AtkBridge(WindowSystem& system, const std::string& applicationName) : system_(system)
{
    application_ = NewApplicationObject(*this, applicationName);
    InstallRoot(application_);
}

AtkBridge::~AtkBridge()
{
    // The bridge first leaves the loop and the accessibility slot, so that no new calls reach it
    // while it is being torn down.
    system_.RemoveLoopSource(this);
    if (system_.GetAccessibility() == this) system_.SetAccessibility(nullptr);
    // cleanup_ is set only after a successful Connect, so the adaptor is shut down only if it was
    // started.
    if (cleanup_) cleanup_();
    loop_.reset();
    // Each node object is marked defunct before the bridge drops its reference, so that any holder
    // of another reference sees a dead object.
    for (auto& [node, entry] : entries_) {
        DetachNodeObject(entry.object);
        g_object_unref(entry.object);
    }
    InstallRoot(nullptr);
    g_object_unref(application_);
}

bool AtkBridge::Connect(std::string& reason)
{
    // Never unloaded: the types it registers with GObject live as long as the process.
    void* library = dlopen(kAdaptorLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        reason = std::string("cannot load ") + kAdaptorLibrary + ": " + dlerror();
        return false;
    }
    using Init = int (*)(int*, char***);
    // Both entry points are required. cleanup_ is reset on every failure path, so that the
    // destructor never calls a half-set-up adaptor.
    auto init = reinterpret_cast<Init>(dlsym(library, "atk_bridge_adaptor_init"));
    cleanup_ = reinterpret_cast<void (*)()>(dlsym(library, "atk_bridge_adaptor_cleanup"));
    if (!init || !cleanup_) {
        cleanup_ = nullptr;
        reason = std::string(kAdaptorLibrary) + " lacks its entry points";
        return false;
    }
    // The GLib loop is created before the adaptor is initialised. It gets the window system's
    // waker and a callback that runs the queued requests.
    loop_ = std::make_unique<GlibLoop>(system_.LoopWaker(), [this] { RunRequests(); });
    // The init function takes argc and argv as main would, so it is given a writable one-argument
    // list holding a program name.
    char program[] = "tessaly-setup";
    char* arguments[] = {program, nullptr};
    char** argv = arguments;
    int argc = 1;
    if (init(&argc, &argv) != 0) {
        cleanup_ = nullptr;
        reason = "the accessibility bus did not take the application";
        return false;
    }
    // The bridge joins the window system only after every step has succeeded.
    connected_ = true;
    system_.AddLoopSource(this);
    system_.SetAccessibility(this);
    return true;
}

void AtkBridge::AddWindow(AccessibleNode& window)
{
    // Adding the same window twice does nothing.
    if (std::find(windows_.begin(), windows_.end(), &window) != windows_.end()) return;
    windows_.push_back(&window);
    // The window and its whole subtree get entries with a first reading, which is not announced
    // because they are new.
    Visit(window);
    AtkObject* object = entries_.at(&window).object;
    // The new window is the last of the application's children, so its index is the old count.
    g_signal_emit_by_name(application_, "children-changed::add", static_cast<gint>(windows_.size() - 1), object);
    g_signal_emit_by_name(object, "create");
    // A window that is already active when added is announced as activated.
    if (window.GetStates().active) g_signal_emit_by_name(object, "activate");
}

void AtkBridge::RemoveWindow(AccessibleNode& window)
{
    const auto it = std::find(windows_.begin(), windows_.end(), &window);
    if (it == windows_.end()) return;
    // The index is taken before the erase, because the signal reports where the window was.
    const gint index = static_cast<gint>(it - windows_.begin());
    windows_.erase(it);
    const auto entry = entries_.find(&window);
    // The window's object and entry stay until NodeGone removes them.
    if (entry == entries_.end()) return;
    g_signal_emit_by_name(entry->second.object, "destroy");
    g_signal_emit_by_name(application_, "children-changed::remove", index, entry->second.object);
}

// Drops the node everywhere the bridge can still reach it: from the windows, from pending requests
// (so RunRequests cannot call it), from its own entry, and from each parent's remembered children.
// Then it marks the object defunct and releases the bridge's reference.
void AtkBridge::NodeGone(AccessibleNode& node)
{
    RemoveWindow(node);
    std::erase_if(requests_, [&](const Request& request) { return request.node == &node; });
    const auto it = entries_.find(&node);
    if (it == entries_.end()) return;
    AtkObject* object = it->second.object;
    entries_.erase(it);
    // The node must also be removed from each parent's snapshot; otherwise the parent's next
    // Announce would see it as removed and call ObjectFor on the gone node, which would create a
    // new entry for it.
    for (auto& [parent, entry] : entries_) {
        auto& children = entry.seen.children;
        const auto at = std::find(children.begin(), children.end(), &node);
        if (at == children.end()) continue;
        g_signal_emit_by_name(entry.object, "children-changed::remove", static_cast<gint>(at - children.begin()),
                              object);
        children.erase(at);
    }
    DetachNodeObject(object);
    g_object_unref(object);
}

AtkObject* AtkBridge::ObjectFor(AccessibleNode& node)
{
    return EntryFor(node).object;
}

AtkBridge::Entry& AtkBridge::EntryFor(AccessibleNode& node)
{
    auto it = entries_.find(&node);
    // A new entry stores the node's current reading, so its first Visit finds nothing to announce.
    if (it == entries_.end()) it = entries_.emplace(&node, Entry{NewNodeObject(node, *this), Read(node)}).first;
    return it->second;
}

void AtkBridge::QueueAction(AccessibleNode& node, std::size_t index)
{
    requests_.push_back(Request{&node, index, false});
}

void AtkBridge::QueueFocus(AccessibleNode& node)
{
    requests_.push_back(Request{&node, 0, true});
}

// Each request is copied and popped before it runs, so a nested call coming from a box's own loop
// sees only the requests that remain.
void AtkBridge::RunRequests()
{
    // One at a time: an action may open a box whose loop comes back here.
    while (!requests_.empty()) {
        const Request request = requests_.front();
        requests_.pop_front();
        if (request.focus) request.node->GrabFocus();
        else request.node->DoAction(request.action);
    }
}

int AtkBridge::RunDue()
{
    RunRequests();
    Refresh();
    // Without a GLib loop, which is before Connect, the loop adds no deadline and -1 is passed on.
    const int due = loop_ ? loop_->RunDue() : -1;
    // What the context's turn asked for (an action) runs now, not at the next message.
    return requests_.empty() ? due : 0;
}

void AtkBridge::Refresh()
{
    // The walk runs over a copy, so a change to windows_ while visiting cannot invalidate the
    // iteration.
    const std::vector<AccessibleNode*> windows = windows_;
    for (AccessibleNode* window : windows) Visit(*window);
}

AtkBridge::Seen AtkBridge::Read(const AccessibleNode& node)
{
    Seen seen;
    seen.name = node.GetName();
    seen.description = node.GetDescription();
    seen.states = node.GetStates();
    seen.children = node.GetChildren();
    // Only text nodes read text and caret; other nodes keep the empty defaults, so comparing them
    // never finds a difference.
    if (node.HasText()) {
        seen.text = node.GetText();
        seen.caret = node.GetCaret();
    }
    seen.percent = Percent(node.GetValue());
    return seen;
}

void AtkBridge::Visit(AccessibleNode& node)
{
    // This must be checked before EntryFor, which would create the entry with a fresh reading.
    const bool known = entries_.contains(&node);
    Entry& entry = EntryFor(node);
    Seen now = Read(node);
    if (known) Announce(node, entry, now);
    entry.seen = std::move(now);
    // The walk descends into the current children only. Children that have dropped out are not
    // visited, but their entries remain until NodeGone.
    for (AccessibleNode* child : entry.seen.children) Visit(*child);
}

// Announces differences between the stored snapshot and the new reading; Visit stores the new
// reading afterwards. Children are compared by pointer identity, so moving a child to another
// position raises no signal.
void AtkBridge::Announce(AccessibleNode& node, Entry& entry, const Seen& now)
{
    AtkObject* object = entry.object;
    const Seen& was = entry.seen;
    if (was.name != now.name) g_object_notify(G_OBJECT(object), "accessible-name");
    if (was.description != now.description) g_object_notify(G_OBJECT(object), "accessible-description");
    for (size_t i = 0; i < was.children.size(); ++i) {
        if (std::find(now.children.begin(), now.children.end(), was.children[i]) != now.children.end()) continue;
        // Removals use the child's old index, and additions below use its new index.
        g_signal_emit_by_name(object, "children-changed::remove", static_cast<gint>(i), ObjectFor(*was.children[i]));
    }
    for (size_t i = 0; i < now.children.size(); ++i) {
        if (std::find(was.children.begin(), was.children.end(), now.children[i]) != was.children.end()) continue;
        g_signal_emit_by_name(object, "children-changed::add", static_cast<gint>(i), ObjectFor(*now.children[i]));
    }
    if (node.HasText() && was.text != now.text) AnnounceText(object, was.text, now.text);
    if (node.HasText() && was.caret != now.caret) g_signal_emit_by_name(object, "text-caret-moved", now.caret);
    // A change from having no value (-1) to having one also counts as a change.
    if (was.percent != now.percent) g_object_notify(G_OBJECT(object), "accessible-value");
    if (was.states.active != now.states.active)
        g_signal_emit_by_name(object, now.states.active ? "activate" : "deactivate");
    // State changes are announced last, after name, children, text and value.
    AnnounceStates(object, was.states, now.states);
}

} // namespace platform::accessibility
