/*
 * Compares an attribute name with an entry's name, either exactly or ignoring case, as the entry's
 * rule says.
 */
#include "uilib/AttributeTable.h"

#include "uilib/ValueParsers.h"

namespace SkinUI {

bool NameMatches(NameRule rule, std::wstring_view expected, std::wstring_view name)
{
    return rule == NameRule::IgnoreCase ? EqualsIgnoreCase(expected, name) : expected == name;
}

} // namespace SkinUI
