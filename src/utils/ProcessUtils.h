#pragma once
// Running processes and folders.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Utils {

// Id of the first running process whose executable file name equals `exeName` exactly
// (case-sensitive); 0 when there is none. With an owner, only that user's processes count.
int FindProcessIdByName(std::wstring_view exeName, std::optional<uint32_t> ownerUid = std::nullopt);

// Creates every missing folder of `path`, one level after another. True when the folder
// exists at the end; false for a path longer than the system allows or a failed creation.
bool CreateDirectories(std::wstring_view path);

} // namespace Utils
