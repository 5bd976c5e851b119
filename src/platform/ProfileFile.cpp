/*
 * Reads and writes key values in a sectioned text file. Each call reads the whole file again,
 * leaves parsing and editing to FindProfileValue and SetProfileValue, and a write replaces the
 * whole file. Nothing is cached, so each read sees the file as it is on disk.
 */
#include "platform/ProfileFile.h"

#include "platform/DecimalText.h"
#include "platform/ProfileText.h"
#include "platform/WholeFile.h"

namespace platform {

std::optional<std::wstring> FindProfileString(const std::filesystem::path& file, std::wstring_view section,
                                              std::wstring_view key)
{
    const FileContents contents = ReadWholeFile(file);
    if (contents.status != FileContents::Status::Ok) return std::nullopt;
    return FindProfileValue(contents.bytes, section, key);
}

std::wstring ReadProfileString(const std::filesystem::path& file, std::wstring_view section, std::wstring_view key,
                               std::wstring_view defaultValue, size_t bufferLength)
{
    std::wstring value = FindProfileString(file, section, key).value_or(std::wstring(defaultValue));
    // A zero length returns empty text even when the key exists; otherwise room is left for a
    // terminator, so length 4 keeps at most 3 characters.
    if (bufferLength == 0) return {};
    if (value.size() >= bufferLength) value.resize(bufferLength - 1);
    return value;
}

int32_t ReadProfileInt(const std::filesystem::path& file, std::wstring_view section, std::wstring_view key,
                       int32_t defaultValue)
{
    const auto text = FindProfileString(file, section, key);
    if (!text) return defaultValue;
    const auto number = ParseLeadingInt32(*text);
    switch (number.status) {
    case NumberStatus::Ok: return number.value;
    // Text without a leading number reads as 0, not as the default; only a missing key, an
    // unreadable file or an out-of-range number gives the default.
    case NumberStatus::NoNumber: return 0;
    case NumberStatus::OutOfRange: break;
    }
    return defaultValue;
}

bool WriteProfileString(const std::filesystem::path& file, std::wstring_view section, std::wstring_view key,
                        std::wstring_view value, unsigned newFileMode)
{
    const FileContents contents = ReadWholeFile(file);
    // Only a failed read stops here; any other status goes on to the edit with whatever bytes were
    // read.
    if (contents.status == FileContents::Status::Failed) return false;
    const auto changed = SetProfileValue(contents.bytes, section, key, value);
    return changed && WriteWholeFileAtomically(file, *changed, newFileMode);
}

} // namespace platform
