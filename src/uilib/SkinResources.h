#pragma once
// Where skin files come from, process-wide: a skin folder, an archive file in it, or an
// archive held in memory (the program's embedded skin). Used on the window thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

// The outcome of reading one skin file; each failure has its own markup error message.
enum class SkinFileStatus {
    Ok,
    OpenFileFailed,    // "Error opening file"
    Empty,             // "File is empty"
    TooLarge,          // "File too large"
    ReadFailed,        // "Could not read file"
    OpenArchiveFailed, // "Error opening zip file"
    EntryMissing,      // "Could not find ziped file"
    ExtractFailed,     // "Could not unzip file"
};

struct SkinFile {
    SkinFileStatus status = SkinFileStatus::OpenFileFailed;
    std::vector<uint8_t> bytes;
};

// Stores the folder with a trailing separator (an empty path stays empty).
void SetSkinFolder(std::wstring_view path);
const std::wstring& GetSkinFolder();

// An archive file relative to the skin folder; cached keeps it open between lookups.
void SetSkinArchive(std::wstring_view name, bool cached);
// An archive in memory; the bytes are decoded at once and kept for the process lifetime.
void SetSkinArchive(std::span<const uint8_t> bytes);
const std::wstring& GetSkinArchiveName();
// The archive reader: 7z when on, zip when off.
void SetArchiveFormat7z(bool on);
bool IsArchiveFormat7z();

// Reads a skin file (backslashes and slashes alike); files over sizeLimit bytes are refused.
SkinFile ReadSkinFile(std::wstring_view name, uint64_t sizeLimit);

// The bytes of a skin file for images and other resources; for a name that the skin does
// not hold, the name is tried once more as a path of its own. Empty when not found.
std::vector<uint8_t> LoadSkinFile(std::wstring_view name);

// A skin path as a file-system path: the folder joined with the name, separators unified.
std::string SkinPath(std::wstring_view folder, std::wstring_view name);

} // namespace SkinUI
