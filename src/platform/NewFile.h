#pragma once
// Files we create to run them: made as new files that cannot be anything planted before
// us. A link or file already at the path is removed, never followed or written through.

#include <filesystem>
#include <system_error>

#include "platform/FileDescriptor.h"

namespace platform {

// Creates `path` as a new file with exactly `mode` (the umask aside), refusing to follow
// a link or to open anything that exists. Invalid, with the error, on failure.
FileDescriptor CreateNewFile(const std::filesystem::path& path, unsigned mode, std::error_code& error);

// Opens `path` for appending, creating it with mode 0600 when it is missing. A symbolic
// link at the path is refused, not followed. Invalid, with the error, on failure.
FileDescriptor OpenPrivateAppendFile(const std::filesystem::path& path, std::error_code& error);

// Copies the file `from` to a new file `to` with `mode`. Whatever was at `to` (a file, a
// symbolic link) is removed first. A failed copy leaves no file at `to`.
bool CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to, unsigned mode,
                   std::error_code& error);

} // namespace platform
