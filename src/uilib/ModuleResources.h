#pragma once
// Resources carried inside the program (the skin archive "ZIPRES" 147), found by type and
// id or name. Embedded data registers itself when the program starts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace SkinUI {

void RegisterModuleResource(std::wstring_view type, std::wstring_view name, std::span<const uint8_t> bytes);
void RegisterModuleResource(std::wstring_view type, int id, std::span<const uint8_t> bytes);

// Empty when the program holds no such resource. Types and names ignore letter case.
std::span<const uint8_t> FindModuleResource(std::wstring_view type, std::wstring_view name);
std::span<const uint8_t> FindModuleResource(std::wstring_view type, int id);

// Registers embedded bytes from a static initialiser.
struct ModuleResourceRegistration {
    ModuleResourceRegistration(const wchar_t* type, int id, const unsigned char* data, size_t size)
    {
        RegisterModuleResource(type, id, std::span<const uint8_t>(data, size));
    }
};

} // namespace SkinUI
