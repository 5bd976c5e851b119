#pragma once
// Whole-file reads and atomic whole-file writes for small settings files: a write goes to
// a temporary file in the same folder, is flushed to the disk and renamed over the old
// file, so that a crash at any moment leaves the old or the new contents, never a mix.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Settings files larger than this are refused rather than read into memory.
inline constexpr uintmax_t kMaxSettingsFileBytes = 64u << 20;

struct FileContents {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Failed;
    std::string bytes;
};

// Missing: the file does not exist. Failed: it exists but cannot be read, is not a
// regular file, or is larger than `maxBytes`.
FileContents ReadWholeFile(const std::filesystem::path& file, uintmax_t maxBytes = kMaxSettingsFileBytes);

// Replaces the file's contents atomically. An existing file keeps its permission bits; a
// new one gets `newFileMode`. A symbolic link is written through to the file it names.
// False when anything fails; the old file is then untouched and no temporary file stays.
bool WriteWholeFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned newFileMode = 0644);

} // namespace platform
