#pragma once
// The installer's per-user registry key, HKEY_CURRENT_USER\Software\VarnholtSoft\Tessaly,
// as a file: "registry.ini" in $XDG_CONFIG_HOME/VarnholtSoft/Tessaly, one
// section named after the key, one "Name="text"" line per value. Values are always
// quoted, so blanks and quotes at their ends read back unchanged; names are compared
// without regard to case, as registry value names are.
//
// Writes are atomic, and a lock file beside the store serialises read-modify-write, so
// that two processes writing different values at once keep both.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);

    // The store of the running user; the folder is not created until the first write.
    static RegistryStore ForCurrentUser();
    static std::filesystem::path DefaultFile();

    // Nothing when the store or the value is missing or unreadable.
    std::optional<std::wstring> Read(std::wstring_view name) const;

    // Creates the folder and the store as needed. False when the text holds a line break
    // or NUL, the lock cannot be had within a few seconds, or the file cannot be written.
    bool Write(std::wstring_view name, std::wstring_view text) const;

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace platform
