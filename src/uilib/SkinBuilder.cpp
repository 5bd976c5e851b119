/*
 * Turns skin markup into a control tree. Build loads the markup into m_xml from a resource id,
 * inline text or a file. With a manager it applies the root's direct resource children and, for a
 * Window root, the window attributes. BuildChildren then walks the elements recursively: it
 * creates each control from the tag table or the callback, builds its subtree first, attaches it
 * to the parent as a cover or container child, and applies tag defaults and then element
 * attributes. Include elements run a fresh builder per repetition, bounded by a thread-local depth
 * and a repeat cap.
 */
#include "uilib/SkinBuilder.h"

#include <optional>

#include "uilib/ContainerUI.h"
#include "uilib/ControlFactory.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/ModuleResources.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {
namespace {

// Include source text longer than this is cut to this many characters before it is used.
inline constexpr size_t kMaxIncludeSource = 499;
// A file that includes itself, or a huge count, must not run away.
inline constexpr int kMaxIncludeDepth = 16;
inline constexpr int kMaxIncludeCount = 256;

// Each include runs a new CSkinBuilder, so nesting is counted here, per thread, rather than in a
// member.
thread_local int includeDepth = 0;

// These tags are consumed by ApplyResourceElements at the root's level only; BuildChildren skips
// them at every depth so they never become controls.
bool IsResourceElement(std::wstring_view tag)
{
    return EqualsIgnoreCase(tag, L"Image") || EqualsIgnoreCase(tag, L"Font") || EqualsIgnoreCase(tag, L"Default") ||
           EqualsIgnoreCase(tag, L"MultiLanguage");
}

// Attribute lookup of the resource elements: names compared ignoring case.
std::optional<std::wstring_view> FindAttributeIgnoreCase(const CXmlNode& node, std::wstring_view name)
{
    for (size_t i = 0; i < node.GetAttributeCount(); ++i)
        if (EqualsIgnoreCase(node.GetAttributeName(i), name)) return node.GetAttributeValue(i);
    return std::nullopt;
}

// A missing attribute reads as false; a present one is true only when IsTrueIgnoreCase accepts its
// value.
bool FlagAttribute(const CXmlNode& node, std::wstring_view name)
{
    const auto value = FindAttributeIgnoreCase(node, name);
    return value && IsTrueIgnoreCase(*value);
}

// A font needs a non-negative id and a name; size defaults to 12. With default set, the same font
// also becomes the manager's fallback font.
void AddFont(const CXmlNode& node, CManagerUI* manager)
{
    const auto id = FindAttributeIgnoreCase(node, L"id");
    const auto face = FindAttributeIgnoreCase(node, L"name");
    const auto size = FindAttributeIgnoreCase(node, L"size");
    const int fontId = id ? ParseDecimal(*id) : -1;
    const int pixels = size ? ParseDecimal(*size) : 12;
    const bool bold = FlagAttribute(node, L"bold");
    const bool underline = FlagAttribute(node, L"underline");
    const bool italic = FlagAttribute(node, L"italic");
    const bool shared = FlagAttribute(node, L"shared");
    if (fontId < 0 || !face) return;
    manager->AddFontEntry(fontId, *face, pixels, bold, underline, italic, shared);
    if (FlagAttribute(node, L"default")) manager->SetFallbackFont(*face, pixels, bold, underline, italic, shared);
}

// restype defaults to empty text and mask to colour 0; the fourth argument is always false from
// markup.
void AddImage(const CXmlNode& node, CManagerUI* manager)
{
    const auto name = FindAttributeIgnoreCase(node, L"name");
    if (!name) return;
    const auto type = FindAttributeIgnoreCase(node, L"restype");
    const auto mask = FindAttributeIgnoreCase(node, L"mask");
    manager->AddImageEntry(*name, type.value_or(L""), mask ? ParseColor(*mask) : 0, false,
                           FlagAttribute(node, L"shared"));
}

// The value is stored as attribute text that BuildChildren applies to every control of that tag
// before the element's own attributes.
void AddDefault(const CXmlNode& node, CManagerUI* manager)
{
    const auto name = FindAttributeIgnoreCase(node, L"name");
    if (!name) return;
    const auto value = FindAttributeIgnoreCase(node, L"value");
    manager->AddTagDefaults(*name, value.value_or(L""), FlagAttribute(node, L"shared"));
}

// Goes to the language string table rather than the manager; a missing or negative id, or a
// missing value, is ignored.
void AddLanguage(const CXmlNode& node)
{
    const auto id = FindAttributeIgnoreCase(node, L"id");
    const auto value = FindAttributeIgnoreCase(node, L"value");
    const int stringId = id ? ParseDecimal(*id) : -1;
    if (stringId >= 0 && value) AddLanguageString(stringId, *value);
}

} // namespace

// An int must lie in 0..0xFFFF to be read as a resource. Text starting with '<' is parsed
// directly, e.g. L"<Window/>"; anything else, the empty string included, is read as a file name
// such as L"main.xml".
bool CSkinBuilder::LoadMarkup(const std::variant<int, std::wstring_view>& markup, std::wstring_view type)
{
    if (const int* id = std::get_if<int>(&markup)) {
        if (*id < 0 || *id >= 0x10000) return false;
        return m_xml.LoadFromMemory(FindModuleResource(type, *id), 0);
    }
    const std::wstring_view text = std::get<std::wstring_view>(markup);
    if (!text.empty() && text.front() == L'<') return m_xml.Load(text);
    return m_xml.LoadFromFile(text, 0);
}

ControlPtr CSkinBuilder::Create(std::variant<int, std::wstring_view> markup, std::wstring_view type,
                                IDialogBuilderCallback* callback, CManagerUI* manager)
{
    ControlPtr topLevel;
    // On failure a control already moved into topLevel is destroyed when this returns.
    return Build(markup, type, callback, manager, nullptr, topLevel) ? std::move(topLevel) : nullptr;
}

CControlUI* CSkinBuilder::Create(std::variant<int, std::wstring_view> markup, std::wstring_view type,
                                 IDialogBuilderCallback* callback, CManagerUI* manager, CControlUI& parent)
{
    ControlPtr unused; // with a parent nothing is left over
    return Build(markup, type, callback, manager, &parent, unused);
}

CControlUI* CSkinBuilder::Build(const std::variant<int, std::wstring_view>& markup, std::wstring_view type,
                                IDialogBuilderCallback* callback, CManagerUI* manager, CControlUI* parent,
                                ControlPtr& topLevel)
{
    // Kept in members because BuildChildren and BuildInclude read them.
    m_pCallback = callback;
    // Includes name resources of the same type only when the markup itself was one.
    m_sResourceType = std::holds_alternative<int>(markup) ? std::wstring(type) : std::wstring();
    if (!LoadMarkup(markup, type)) return nullptr;
    const CXmlNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    // Without a manager, resource elements and window attributes are ignored; window attributes
    // also need a Window root and a manager that has a window.
    if (manager) {
        ApplyResourceElements(root, manager);
        if (EqualsIgnoreCase(root.GetName(), L"Window") && manager->GetWindow())
            for (size_t i = 0; i < root.GetAttributeCount(); ++i)
                manager->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
    }
    bool failed = false;
    CControlUI* first = BuildChildren(root, parent, manager, 0, failed, topLevel);
    // One failure anywhere makes the whole build return null, though controls already added to a
    // given parent stay there.
    return failed ? nullptr : first;
}

void CSkinBuilder::ApplyResourceElements(CXmlNode root, CManagerUI* manager)
{
    for (CXmlNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const std::wstring_view tag = node.GetName();
        if (EqualsIgnoreCase(tag, L"Font")) AddFont(node, manager);
        else if (EqualsIgnoreCase(tag, L"Image")) AddImage(node, manager);
        else if (EqualsIgnoreCase(tag, L"Default")) AddDefault(node, manager);
        else if (EqualsIgnoreCase(tag, L"MultiLanguage")) AddLanguage(node);
    }
}

// count defaults to 1 and is capped at kMaxIncludeCount. A missing source, a count of zero or
// below, or a full depth does nothing. Each repetition builds the whole source again into the same
// parent. An include's own failure does not fail the build that contains it.
void CSkinBuilder::BuildInclude(CXmlNode node, CControlUI* parent, CManagerUI* manager)
{
    const auto countText = node.FindAttribute(L"count");
    const int count = std::min(countText ? ParseDecimal(*countText) : 1, kMaxIncludeCount);
    const auto sourceText = node.FindAttribute(L"source");
    if (!sourceText || count <= 0 || includeDepth >= kMaxIncludeDepth) return;
    const std::wstring source(sourceText->substr(0, kMaxIncludeSource));
    // Raised around the whole loop, so includes inside the included markup see the deeper level.
    ++includeDepth;
    for (int i = 0; i < count; ++i) {
        CSkinBuilder builder;
        const std::variant<int, std::wstring_view> markup =
            m_sResourceType.empty() ? std::variant<int, std::wstring_view>(std::wstring_view(source))
                                    : std::variant<int, std::wstring_view>(ParseDecimal(source));
        // Without a parent nothing owns what was built: it goes with this handle.
        ControlPtr unowned;
        builder.Build(markup, m_sResourceType, m_pCallback, manager, parent, unowned);
    }
    --includeDepth;
}

CControlUI* CSkinBuilder::BuildChildren(CXmlNode parentNode, CControlUI* parent, CManagerUI* manager, int depth,
                                        bool& failed, ControlPtr& topLevel)
{
    CControlUI* first = nullptr;
    for (CXmlNode node = parentNode.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const std::wstring_view tag = node.GetName();
        if (IsResourceElement(tag)) continue;
        if (EqualsIgnoreCase(tag, L"Include")) {
            BuildInclude(node, parent, manager);
            continue;
        }
        // The tag table comes first; the callback is asked only for tags it does not know.
        ControlPtr control = CreateControlForTag(tag);
        if (!control && m_pCallback) control = m_pCallback->CreateControl(tag);
        if (!control) continue; // unknown: the element and its subtree are skipped
        // Checked after creation: an element at depth 256 or deeper marks failure, and since
        // failed is shared by reference every level above stops too.
        if (depth >= kMaxNestingDepth) failed = true;
        // Children are built and attached before this control is itself attached or given its
        // attributes.
        if (!failed && node.HasChildren()) {
            ControlPtr none; // children always have this control as their parent
            BuildChildren(node, control.get(), manager, depth + 1, failed, none);
        }
        // Whatever was built so far goes with the handles that hold it.
        if (failed) return nullptr;

        // Taken before control is moved into the parent, which empties the handle.
        CControlUI* built = control.get();
        if (parent) {
            const auto cover = node.FindAttribute(L"cover");
            // Matched exactly and case-sensitively, unlike the resource element flags.
            if (cover && *cover == L"true") {
                parent->SetCover(std::move(control));
            } else {
                auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
                // A parent that is neither given a cover nor able to hold children fails the whole
                // build.
                if (!container) {
                    failed = true;
                    return nullptr;
                }
                // A child the container refuses is skipped: no attributes, and it never becomes
                // first.
                if (!container->Add(std::move(control))) continue;
            }
        }

        if (manager) {
            CControlUI* owner = built->GetParent();
            // The manager is set only while defaults and attributes are applied, then cleared
            // again with the same owner. Defaults come first so the element's own attributes are
            // set after them.
            built->SetManager(manager, owner, false);
            if (const std::wstring* defaults = manager->FindTagDefaults(tag)) built->ApplyAttributeText(*defaults);
            for (size_t i = 0; i < node.GetAttributeCount(); ++i)
                built->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
            built->SetManager(nullptr, owner, false);
        }

        if (!first) {
            first = built;
            // Only without a parent is control still holding the object here, so topLevel takes
            // the first one; with a parent the handle was already moved.
            if (!parent) topLevel = std::move(control);
        }
        // Without a parent, a second top-level control has no owner: it goes with its handle.
    }
    return first;
}

} // namespace SkinUI
