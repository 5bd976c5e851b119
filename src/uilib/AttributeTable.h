#pragma once
// The attributes a markup tag takes, one table per class: each entry names an attribute,
// how that name is compared, and what setting it does. A class's table ends in its base's
// table, so the first class from the most derived one that knows a name handles it.

#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace SkinUI {

enum class NameRule {
    Exact,      // the name as written, case-sensitive
    IgnoreCase, // letters compared without case
};

bool NameMatches(NameRule rule, std::wstring_view expected, std::wstring_view name);

// What a setter is given: the name as written (a few entries store it) and the value.
struct Attribute {
    std::wstring_view name;
    std::wstring_view value;
};

template <typename Owner>
class AttributeTable {
public:
    using Setter = void (*)(Owner& owner, const Attribute& attribute);
    struct Entry {
        std::wstring_view name;
        NameRule rule;
        Setter set;
    };

    explicit AttributeTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    // A derived class's table: its own entries first, then those of base.
    template <typename Base>
    AttributeTable(std::initializer_list<Entry> entries, const AttributeTable<Base>& base)
        : m_entries(entries),
          m_base([&base](Owner& owner, const Attribute& attribute) { return base.Apply(owner, attribute); }),
          m_baseEntries([&base] { return base.Names(); })
    {
    }

    // Runs the first entry that takes the name; false when none does.
    bool Apply(Owner& owner, const Attribute& attribute) const
    {
        for (const Entry& entry : m_entries) {
            if (NameMatches(entry.rule, entry.name, attribute.name)) {
                entry.set(owner, attribute);
                return true;
            }
        }
        return m_base && m_base(owner, attribute);
    }

    // Every name the tag takes with its comparison, in the order they are tried.
    std::vector<std::pair<std::wstring_view, NameRule>> Names() const
    {
        std::vector<std::pair<std::wstring_view, NameRule>> names;
        for (const Entry& entry : m_entries) names.emplace_back(entry.name, entry.rule);
        if (m_baseEntries) {
            auto inherited = m_baseEntries();
            names.insert(names.end(), inherited.begin(), inherited.end());
        }
        return names;
    }

private:
    std::vector<Entry> m_entries;
    std::function<bool(Owner&, const Attribute&)> m_base;
    std::function<std::vector<std::pair<std::wstring_view, NameRule>>()> m_baseEntries;
};

} // namespace SkinUI
