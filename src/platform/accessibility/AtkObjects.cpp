/*
 * Defines the GObject types behind the bridge. A node object answers ATK's questions by asking its
 * AccessibleNode at the moment of the call. Subtypes add the action, text, value or window
 * interface. An application object has the directory's windows as its children. Apart from the
 * name and description strings, which must stay valid after the call returns, nothing is cached.
 * Once DetachNodeObject clears the node pointer, the node callbacks give empty or defunct answers
 * instead of touching the node. InstallRoot points ATK's utility class at the application object.
 */
#include "platform/accessibility/AtkObjects.h"

#include <algorithm>
#include <cstring>

#include "platform/Utf8Encoding.h"

namespace platform::accessibility {

// Each wchar_t is encoded as one code point. The reserve is a lower bound in bytes.
std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text) AppendUtf8(out, static_cast<char32_t>(ch));
    return out;
}

} // namespace platform::accessibility

using platform::accessibility::AccessibleNode;
using platform::accessibility::ObjectDirectory;
using platform::accessibility::Role;
using platform::accessibility::ToUtf8;

// --- the node object and its kinds ------------------------------------------------------

struct TessalyNodeObject {
    // The parent instance comes first, as GObject requires, so that a pointer to this struct is
    // also an AtkObject.
    AtkObject parent;
    // This is null once the object has been detached; every callback checks it.
    AccessibleNode* node;
    // Maps nodes to their objects and answers for the top level; it is used for parents, children
    // and queued requests.
    ObjectDirectory* directory;
    gchar* name; // the strings handed out stay valid until the next question
    gchar* description;
};
struct TessalyNodeObjectClass {
    AtkObjectClass parent;
};

static void tessaly_node_component_init(AtkComponentIface* iface);
static void tessaly_node_action_init(AtkActionIface* iface);
static void tessaly_node_text_init(AtkTextIface* iface);
static void tessaly_node_value_init(AtkValueIface* iface);
static void tessaly_node_window_init(AtkWindowIface*) {}

// The base type gives every node the component interface, which provides extents and focus.
G_DEFINE_TYPE_WITH_CODE(TessalyNodeObject, tessaly_node_object, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, tessaly_node_component_init))

// The kinds differ only in the interfaces they add: a type per combination, since GObject
// interfaces belong to types, not objects.
struct TessalyActionObject {
    TessalyNodeObject parent;
};
struct TessalyActionObjectClass {
    TessalyNodeObjectClass parent;
};
// Derives from the node type and adds only the action interface; NewNodeObject picks this kind for
// nodes that have actions and nothing more specific.
G_DEFINE_TYPE_WITH_CODE(TessalyActionObject, tessaly_action_object, tessaly_node_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, tessaly_node_action_init))
static void tessaly_action_object_class_init(TessalyActionObjectClass*) {}
static void tessaly_action_object_init(TessalyActionObject*) {}

struct TessalyTextObject {
    TessalyNodeObject parent;
};
struct TessalyTextObjectClass {
    TessalyNodeObjectClass parent;
};
// This kind is used for nodes that report text.
G_DEFINE_TYPE_WITH_CODE(TessalyTextObject, tessaly_text_object, tessaly_node_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tessaly_node_text_init))
static void tessaly_text_object_class_init(TessalyTextObjectClass*) {}
static void tessaly_text_object_init(TessalyTextObject*) {}

struct TessalyValueObject {
    TessalyNodeObject parent;
};
struct TessalyValueObjectClass {
    TessalyNodeObjectClass parent;
};
// This kind is used for nodes that report a value range.
G_DEFINE_TYPE_WITH_CODE(TessalyValueObject, tessaly_value_object, tessaly_node_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, tessaly_node_value_init))
static void tessaly_value_object_class_init(TessalyValueObjectClass*) {}
static void tessaly_value_object_init(TessalyValueObject*) {}

struct TessalyWindowObject {
    TessalyNodeObject parent;
};
struct TessalyWindowObjectClass {
    TessalyNodeObjectClass parent;
};
// This kind is used for frames and dialogs; the window interface adds no methods of its own here.
G_DEFINE_TYPE_WITH_CODE(TessalyWindowObject, tessaly_window_object, tessaly_node_object_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, tessaly_node_window_init))
static void tessaly_window_object_class_init(TessalyWindowObjectClass*) {}
static void tessaly_window_object_init(TessalyWindowObject*) {}

namespace {

// A checked cast, so a callback given an object of an unrelated type fails the type check rather
// than reading foreign memory.
TessalyNodeObject* Self(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, tessaly_node_object_get_type(), TessalyNodeObject);
}

AccessibleNode* NodeOf(gpointer object)
{
    return Self(object)->node;
}

// Frees the string handed out by the previous call and stores a new copy, so the returned pointer
// stays valid until the next call for the same field.
const gchar* Keep(gchar*& slot, const std::wstring& text)
{
    g_free(slot);
    slot = g_strdup(ToUtf8(text).c_str());
    return slot;
}

AtkRole AtkRoleOf(Role role)
{
    switch (role) {
    case Role::Frame: return ATK_ROLE_FRAME;
    case Role::Dialog: return ATK_ROLE_DIALOG;
    case Role::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case Role::CheckBox: return ATK_ROLE_CHECK_BOX;
    case Role::RadioButton: return ATK_ROLE_RADIO_BUTTON;
    case Role::Link: return ATK_ROLE_LINK;
    case Role::Label: return ATK_ROLE_LABEL;
    case Role::TextEntry: return ATK_ROLE_ENTRY;
    case Role::ProgressBar: return ATK_ROLE_PROGRESS_BAR;
    case Role::ComboBox: return ATK_ROLE_COMBO_BOX;
    case Role::List: return ATK_ROLE_LIST;
    case Role::ListItem: return ATK_ROLE_LIST_ITEM;
    case Role::PageTabList: return ATK_ROLE_PAGE_TAB_LIST;
    case Role::PageTab: return ATK_ROLE_PAGE_TAB;
    case Role::Panel: return ATK_ROLE_PANEL;
    }
    // Used for any value outside the enumerators above.
    return ATK_ROLE_UNKNOWN;
}

// --- AtkObject ----------------------------------------------------------------------------

const gchar* GetName(AtkObject* object)
{
    TessalyNodeObject* self = Self(object);
    // A detached object answers with a static empty string.
    return self->node ? Keep(self->name, self->node->GetName()) : "";
}

const gchar* GetDescription(AtkObject* object)
{
    TessalyNodeObject* self = Self(object);
    return self->node ? Keep(self->description, self->node->GetDescription()) : "";
}

AtkObject* GetParent(AtkObject* object)
{
    TessalyNodeObject* self = Self(object);
    if (!self->node) return nullptr;
    AccessibleNode* parent = self->node->GetParent();
    // A node with no parent is top level, so the application object is reported as its parent.
    return parent ? self->directory->ObjectFor(*parent) : self->directory->Application();
}

gint GetChildCount(AtkObject* object)
{
    AccessibleNode* node = NodeOf(object);
    return node ? static_cast<gint>(node->GetChildren().size()) : 0;
}

AtkObject* RefChild(AtkObject* object, gint index)
{
    TessalyNodeObject* self = Self(object);
    // Negative indexes and indexes past the current child list give null.
    if (!self->node || index < 0) return nullptr;
    const std::vector<AccessibleNode*> children = self->node->GetChildren();
    if (static_cast<size_t>(index) >= children.size()) return nullptr;
    // ref_child returns a new reference. ObjectFor can create an object for a child that has not
    // been visited yet.
    return ATK_OBJECT(g_object_ref(self->directory->ObjectFor(*children[static_cast<size_t>(index)])));
}

gint GetIndexInParent(AtkObject* object)
{
    TessalyNodeObject* self = Self(object);
    if (!self->node) return -1;
    AccessibleNode* parent = self->node->GetParent();
    // Top-level nodes are indexed among the directory's windows, matching the order that
    // ApplicationRefChild uses.
    const std::vector<AccessibleNode*> siblings = parent ? parent->GetChildren() : self->directory->Windows();
    const auto it = std::find(siblings.begin(), siblings.end(), self->node);
    return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

AtkStateSet* RefStateSet(AtkObject* object)
{
    AtkStateSet* set = atk_state_set_new();
    AccessibleNode* node = NodeOf(object);
    // A detached object reports only the DEFUNCT state.
    if (!node) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const platform::accessibility::States states = node->GetStates();
    // enabled maps to both ENABLED and SENSITIVE, and showing maps to both VISIBLE and SHOWING,
    // matching the pairs announced by AnnounceStates.
    const std::pair<bool, AtkStateType> table[] = {
        {states.enabled, ATK_STATE_ENABLED},       {states.enabled, ATK_STATE_SENSITIVE},
        {states.showing, ATK_STATE_VISIBLE},       {states.showing, ATK_STATE_SHOWING},
        {states.focusable, ATK_STATE_FOCUSABLE},   {states.focused, ATK_STATE_FOCUSED},
        {states.checkable, ATK_STATE_CHECKABLE},   {states.checked, ATK_STATE_CHECKED},
        {states.selectable, ATK_STATE_SELECTABLE}, {states.selected, ATK_STATE_SELECTED},
        {states.editable, ATK_STATE_EDITABLE},     {states.active, ATK_STATE_ACTIVE},
        {states.modal, ATK_STATE_MODAL},
    };
    for (const auto& [on, state] : table)
        if (on) atk_state_set_add_state(set, state);
    // Every text node is reported as single-line.
    if (node->HasText()) atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
    return set;
}

// Frees the strings kept by Keep, then lets the parent class finish.
void Finalize(GObject* object)
{
    TessalyNodeObject* self = Self(object);
    g_free(self->name);
    g_free(self->description);
    G_OBJECT_CLASS(tessaly_node_object_parent_class)->finalize(object);
}

// --- AtkComponent -------------------------------------------------------------------------

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordType)
{
    *x = *y = *width = *height = 0;
    // A detached object reports a zero rectangle.
    AccessibleNode* node = NodeOf(component);
    if (!node) return;
    const platform::Rect rect = node->GetScreenRect();
    int left = rect.left;
    int top = rect.top;
    // Screen coordinates are returned as read. For window coordinates the top-level ancestor is
    // the origin; for parent coordinates it is the direct parent. For example, a node at (120, 80)
    // in a window at (100, 50) gives (20, 30).
    if (coordType == ATK_XY_WINDOW || coordType == ATK_XY_PARENT) {
        AccessibleNode* origin = node;
        if (coordType == ATK_XY_PARENT) origin = node->GetParent();
        else
            while (origin && origin->GetParent()) origin = origin->GetParent();
        // A top-level node asked for parent coordinates has no origin, so it keeps its screen
        // coordinates.
        if (origin) {
            const platform::Rect base = origin->GetScreenRect();
            left -= base.left;
            top -= base.top;
        }
    }
    *x = left;
    *y = top;
    *width = rect.Width();
    *height = rect.Height();
}

gboolean GrabFocus(AtkComponent* component)
{
    TessalyNodeObject* self = Self(component);
    // Focus is queued rather than taken here, so it moves on the window thread when the bridge
    // runs its requests; success only means the request was accepted.
    if (!self->node || !self->node->GetStates().focusable) return FALSE;
    self->directory->QueueFocus(*self->node);
    return TRUE;
}

// --- AtkAction ----------------------------------------------------------------------------

gint ActionCount(AtkAction* action)
{
    AccessibleNode* node = NodeOf(action);
    return node ? static_cast<gint>(node->GetActions().size()) : 0;
}

const gchar* ActionName(AtkAction* action, gint index)
{
    // ATK hands out action names as static strings; the few names there are live here.
    static const char* const kKnown[] = {"click", "press", "toggle", "activate"};
    AccessibleNode* node = NodeOf(action);
    if (!node || index < 0) return nullptr;
    const std::vector<std::string> names = node->GetActions();
    if (static_cast<size_t>(index) >= names.size()) return nullptr;
    // Only names in the static list can be returned; any other name gives null, because the
    // returned string must outlive the node's vector.
    for (const char* known : kKnown)
        if (names[static_cast<size_t>(index)] == known) return known;
    return nullptr;
}

gboolean DoAction(AtkAction* action, gint index)
{
    TessalyNodeObject* self = Self(action);
    // The index is checked against the current action count, and a disabled node refuses every
    // action.
    if (!self->node || index < 0 || index >= ActionCount(action) || !self->node->GetStates().enabled) return FALSE;
    self->directory->QueueAction(*self->node, static_cast<size_t>(index));
    return TRUE;
}

// --- AtkText (entries) ----------------------------------------------------------------------

std::wstring TextOf(AtkText* text)
{
    AccessibleNode* node = NodeOf(text);
    return node ? node->GetText() : std::wstring{};
}

gchar* GetText(AtkText* text, gint start, gint end)
{
    const std::wstring all = TextOf(text);
    const gint length = static_cast<gint>(all.size());
    // A negative end, or one past the text, means the end of the text. For example, with length 5,
    // start 2 and end -1 the result is characters 2 to 4; start is clamped into 0..end.
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, end);
    return g_strdup(
        ToUtf8(std::wstring_view(all).substr(static_cast<size_t>(start), static_cast<size_t>(end - start))).c_str());
}

gint GetCharacterCount(AtkText* text)
{
    return static_cast<gint>(TextOf(text).size());
}

gint GetCaretOffset(AtkText* text)
{
    AccessibleNode* node = NodeOf(text);
    return node ? node->GetCaret() : 0;
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset)
{
    const std::wstring all = TextOf(text);
    // Offsets outside the text give 0.
    return offset >= 0 && static_cast<size_t>(offset) < all.size()
               ? static_cast<gunichar>(all[static_cast<size_t>(offset)])
               : 0;
}

// --- AtkValue (progress) --------------------------------------------------------------------

platform::accessibility::ValueRange RangeOf(AtkValue* value)
{
    AccessibleNode* node = NodeOf(value);
    // A detached node, or one without a value, reports an all-zero range.
    const auto range = node ? node->GetValue() : std::nullopt;
    return range.value_or(platform::accessibility::ValueRange{});
}

void SetDouble(GValue* out, double number)
{
    // g_value_init needs a zeroed GValue, and the caller's value may hold anything.
    memset(out, 0, sizeof *out);
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, number);
}

void CurrentValue(AtkValue* value, GValue* out)
{
    SetDouble(out, RangeOf(value).current);
}
void MinimumValue(AtkValue* value, GValue* out)
{
    SetDouble(out, RangeOf(value).minimum);
}
void MaximumValue(AtkValue* value, GValue* out)
{
    SetDouble(out, RangeOf(value).maximum);
}

void ValueAndText(AtkValue* value, gdouble* current, gchar** text)
{
    const platform::accessibility::ValueRange range = RangeOf(value);
    *current = range.current;
    if (text) {
        const double span = range.maximum - range.minimum;
        // The percentage is truncated here rather than rounded; for example, range 0..3 with
        // current 2 gives "66%". A zero or negative span gives 0.
        const int percent = span > 0 ? static_cast<int>((range.current - range.minimum) * 100 / span) : 0;
        *text = g_strdup_printf("%d%%", percent);
    }
}

AtkRange* Range(AtkValue* value)
{
    const platform::accessibility::ValueRange range = RangeOf(value);
    // The range carries no description.
    return atk_range_new(range.minimum, range.maximum, nullptr);
}

} // namespace

// Wires the AtkObject callbacks and the finalizer for the base node type, and through it for every
// kind derived from it.
static void tessaly_node_object_class_init(TessalyNodeObjectClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = GetName;
    atk->get_description = GetDescription;
    atk->get_parent = GetParent;
    atk->get_n_children = GetChildCount;
    atk->ref_child = RefChild;
    atk->get_index_in_parent = GetIndexInParent;
    atk->ref_state_set = RefStateSet;
}

static void tessaly_node_object_init(TessalyNodeObject*) {}

static void tessaly_node_component_init(AtkComponentIface* iface)
{
    iface->get_extents = GetExtents;
    iface->grab_focus = GrabFocus;
}

static void tessaly_node_action_init(AtkActionIface* iface)
{
    iface->get_n_actions = ActionCount;
    iface->get_name = ActionName;
    iface->do_action = DoAction;
}

static void tessaly_node_text_init(AtkTextIface* iface)
{
    iface->get_text = GetText;
    iface->get_character_count = GetCharacterCount;
    iface->get_caret_offset = GetCaretOffset;
    iface->get_character_at_offset = GetCharacterAtOffset;
}

static void tessaly_node_value_init(AtkValueIface* iface)
{
    // The deprecated single-value getters are filled in alongside get_value_and_text and
    // get_range, with their warnings silenced.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    iface->get_current_value = CurrentValue;
    iface->get_minimum_value = MinimumValue;
    iface->get_maximum_value = MaximumValue;
    G_GNUC_END_IGNORE_DEPRECATIONS
    iface->get_value_and_text = ValueAndText;
    iface->get_range = Range;
}

// --- the application --------------------------------------------------------------------

struct TessalyApplicationObject {
    AtkObject parent;
    // The only state of the application object; it is set once by NewApplicationObject.
    ObjectDirectory* directory;
};
struct TessalyApplicationObjectClass {
    AtkObjectClass parent;
};
G_DEFINE_TYPE(TessalyApplicationObject, tessaly_application_object, ATK_TYPE_OBJECT)

namespace {

ObjectDirectory* DirectoryOfApplication(AtkObject* object)
{
    // A checked cast to the application type, from which the directory is read.
    return G_TYPE_CHECK_INSTANCE_CAST(object, tessaly_application_object_get_type(), TessalyApplicationObject)
        ->directory;
}

gint ApplicationChildCount(AtkObject* object)
{
    return static_cast<gint>(DirectoryOfApplication(object)->Windows().size());
}

AtkObject* ApplicationRefChild(AtkObject* object, gint index)
{
    ObjectDirectory* directory = DirectoryOfApplication(object);
    const std::vector<AccessibleNode*> windows = directory->Windows();
    if (index < 0 || static_cast<size_t>(index) >= windows.size()) return nullptr;
    // Same reference rule as RefChild: the caller receives a new reference to the window's object.
    return ATK_OBJECT(g_object_ref(directory->ObjectFor(*windows[static_cast<size_t>(index)])));
}

// The one root for the whole process; InstallRoot sets it, and Root hands it to ATK.
AtkObject* g_root = nullptr;

AtkObject* Root()
{
    return g_root;
}
const gchar* ToolkitName()
{
    return "SkinUI";
}
const gchar* ToolkitVersion()
{
    return "1.0";
}

} // namespace

static void tessaly_application_object_class_init(TessalyApplicationObjectClass* klass)
{
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = ApplicationChildCount;
    atk->ref_child = ApplicationRefChild;
}

static void tessaly_application_object_init(TessalyApplicationObject*) {}

namespace platform::accessibility {

// Picks the kind in a fixed order: windows, then text, then value, then actions. A node gets at
// most one extra interface, so a text entry that also has actions gets only the text interface.
// The caller owns the returned reference; the bridge releases it in NodeGone or in its destructor.
AtkObject* NewNodeObject(AccessibleNode& node, ObjectDirectory& directory)
{
    GType type = tessaly_node_object_get_type();
    const Role role = node.GetRole();
    if (role == Role::Frame || role == Role::Dialog) type = tessaly_window_object_get_type();
    else if (node.HasText()) type = tessaly_text_object_get_type();
    else if (node.GetValue()) type = tessaly_value_object_get_type();
    else if (!node.GetActions().empty()) type = tessaly_action_object_get_type();
    auto* self = static_cast<TessalyNodeObject*>(g_object_new(type, nullptr));
    self->node = &node;
    self->directory = &directory;
    AtkObject* object = ATK_OBJECT(self);
    // Role and layer are written directly into the instance fields and are not updated later, so a
    // node's role is fixed when its object is made.
    object->role = AtkRoleOf(role);
    object->layer = role == Role::Frame || role == Role::Dialog ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
    return object;
}

void DetachNodeObject(AtkObject* object)
{
    // The node pointer is cleared before the defunct notification, so any question that
    // notification causes is answered without touching the node.
    Self(object)->node = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

AtkObject* NewApplicationObject(ObjectDirectory& directory, const std::string& name)
{
    auto* self = static_cast<TessalyApplicationObject*>(g_object_new(tessaly_application_object_get_type(), nullptr));
    self->directory = &directory;
    AtkObject* object = ATK_OBJECT(self);
    object->role = ATK_ROLE_APPLICATION;
    // The application's name is fixed when the object is created.
    atk_object_set_name(object, name.c_str());
    return object;
}

void InstallRoot(AtkObject* application)
{
    // Passing null, as the bridge's destructor does, makes Root report no root.
    g_root = application;
    // The referenced class stays alive, so the replaced get_root, toolkit name and toolkit version
    // apply to the whole process.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = Root;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
}

} // namespace platform::accessibility
