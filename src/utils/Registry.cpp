/*
 * Reads and writes single values of the current user's store; a read leaves the caller's text
 * alone unless a value came back.
 */
#include "utils/Registry.h"

#include "platform/RegistryStore.h"

namespace Utils {

bool ReadRegistryValue(std::wstring_view name, std::wstring& text)
{
    auto value = platform::RegistryStore::ForCurrentUser().Read(name);
    if (!value) return false;
    text = std::move(*value);
    return true;
}

bool WriteRegistryValue(std::wstring_view name, std::wstring_view text)
{
    return platform::RegistryStore::ForCurrentUser().Write(name, text);
}

} // namespace Utils
