#pragma once
// A skin archive (7z, or zip when the 7z switch is off) decoded whole when it is opened.
// Entries are found by name with backslashes read as slashes, ignoring letter case.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace SkinUI {

class SkinArchive {
public:
    enum class Format { SevenZip, Zip };

    struct Entry {
        std::wstring name;          // as stored
        uint64_t size = 0;          // uncompressed size
        std::vector<uint8_t> bytes; // valid when extracted
        bool extracted = false;     // false: the entry's data could not be decoded
    };

    // Limits that keep a hostile archive from exhausting memory; an entry over the
    // limit stays listed but cannot be extracted.
    static constexpr uint64_t kMaxEntryBytes = 64ull << 20;
    static constexpr uint64_t kMaxTotalBytes = 256ull << 20;

    // Null when the bytes are not an archive of the format at all. A decoding failure
    // part-way keeps the entries before it.
    static std::unique_ptr<SkinArchive> Open(std::span<const uint8_t> bytes, Format format);
    static std::unique_ptr<SkinArchive> OpenFile(const std::filesystem::path& path, Format format);

    const Entry* Find(std::wstring_view name) const;
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

} // namespace SkinUI
