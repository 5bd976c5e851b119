#pragma once
// Looking up running processes.

#include <string_view>

namespace platform {

// Id of the first running process whose executable file name (the base name of
// /proc/<pid>/exe, or of its first argument where the link cannot be read) equals `name`
// exactly; 0 when there is none.
int FindProcessByExecutableName(std::string_view name);

} // namespace platform
