#pragma once
// Copies that share the file system's blocks where it can (reflinks): a kept copy of a
// large installation then costs next to no space and time. Unlike a hard link, a clone is
// a file of its own: writing to the original in place does not change it.

#include <filesystem>
#include <system_error>

namespace platform {

// Creates `to` as a new file (nothing may be there) with the mode of `from`: a clone of
// `from` where the file system supports it, else a plain copy. Links are not followed at
// `to`. A failed copy leaves nothing at `to`.
bool CloneFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Writes everything the file system holding `path` has cached to the disk, so that what
// was copied there survives a power loss.
bool SyncFileSystem(const std::filesystem::path& path, std::error_code& error);

} // namespace platform
