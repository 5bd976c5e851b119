/*
 * Keeps a process-wide registry of resource bytes keyed by lower-cased type and name, so lookups
 * ignore case; numeric ids become names through IdName.
 */
#include "uilib/ModuleResources.h"

#include <map>
#include <utility>

#include "uilib/ValueParsers.h"

namespace SkinUI {
namespace {

using Key = std::pair<std::wstring, std::wstring>;

std::map<Key, std::span<const uint8_t>>& Table()
{
    static std::map<Key, std::span<const uint8_t>> table;
    return table;
}

// Ids and names share one key space, as in a program's resource directory.
std::wstring IdName(int id)
{
    // Id 101 becomes L"#101", the same key as the name "#101".
    return L"#" + std::to_wstring(id);
}

} // namespace

void RegisterModuleResource(std::wstring_view type, std::wstring_view name, std::span<const uint8_t> bytes)
{
    // A later registration of the same key replaces the earlier bytes; only the span is stored, so
    // the bytes must outlive every lookup.
    Table()[Key{ToLower(type), ToLower(name)}] = bytes;
}

void RegisterModuleResource(std::wstring_view type, int id, std::span<const uint8_t> bytes)
{
    RegisterModuleResource(type, IdName(id), bytes);
}

std::span<const uint8_t> FindModuleResource(std::wstring_view type, std::wstring_view name)
{
    const auto it = Table().find(Key{ToLower(type), ToLower(name)});
    // An unregistered pair gives an empty span.
    return it == Table().end() ? std::span<const uint8_t>{} : it->second;
}

std::span<const uint8_t> FindModuleResource(std::wstring_view type, int id)
{
    return FindModuleResource(type, IdName(id));
}

} // namespace SkinUI
