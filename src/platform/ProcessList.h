#pragma once
// Looking up running processes.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Id of the first running process whose executable file name (the base name of
// /proc/<pid>/exe, or of its first argument where the link cannot be read) equals `name`
// exactly; 0 when there is none. With an owner, only processes of that user id count (a
// per-user installation is not held up by another user's copy of the program).
int FindProcessByExecutableName(std::string_view name, std::optional<uint32_t> ownerUid = std::nullopt);

} // namespace platform
