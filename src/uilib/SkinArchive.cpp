/*
 * Decodes a whole 7z or zip archive, held in memory or read from a file, into a list of named
 * entries with their bytes, using libarchive. Open reads the headers in order, skips directories
 * and reads each entry's data in chunks, checked against a per-entry limit and a running total
 * shared by the whole archive. An entry that fails or goes over a limit stays listed with its
 * bytes cleared and extracted false. OpenFile checks the file before reading it whole into memory
 * and handing it to Open, and Find matches names through the same case- and separator-folding key.
 */
#include "uilib/SkinArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>

#include "platform/Utf8Locale.h"
#include "utils/StringUtils.h"

namespace SkinUI {
namespace {

// Deleter for the unique_ptr in Open, so the libarchive reader is freed on every return path.
struct ReaderCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

// Prefers the wide pathname and falls back to the UTF-8 one converted; an entry with neither gets
// an empty name.
std::wstring EntryName(archive_entry* entry)
{
    if (const wchar_t* wide = archive_entry_pathname_w(entry)) return wide;
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return Utils::MultiByteToWide(utf8, Utils::CP_UTF8);
    return {};
}

// Backslashes become slashes and every other character is lowercased, so "Skin\\Main.XML" and
// "skin/main.xml" give the same key; the length never changes.
std::wstring LookupKey(std::wstring_view name)
{
    std::wstring key(name);
    for (auto& c : key) c = (c == L'\\') ? L'/' : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

// Reads the current entry's data; false when it fails or exceeds the limits.
bool ReadEntryData(archive* reader, SkinArchive::Entry& entry, uint64_t& total)
{
    uint8_t buffer[64 * 1024];
    for (;;) {
        const la_ssize_t n = archive_read_data(reader, buffer, sizeof buffer);
        // Zero marks the end of the entry's data; a negative count is a decode error.
        if (n == 0) return true;
        if (n < 0) return false;
        // Both limits are checked before the chunk is appended, so bytes never exceed them; total
        // is shared through the reference by all entries of one Open call.
        if (entry.bytes.size() + static_cast<uint64_t>(n) > SkinArchive::kMaxEntryBytes ||
            total + static_cast<uint64_t>(n) > SkinArchive::kMaxTotalBytes)
            return false;
        entry.bytes.insert(entry.bytes.end(), buffer, buffer + n);
        total += static_cast<uint64_t>(n);
    }
}

} // namespace

std::unique_ptr<SkinArchive> SkinArchive::Open(std::span<const uint8_t> bytes, Format format)
{
    if (bytes.empty()) return nullptr;
    // Entry names are converted through the locale; in the C locale non-ASCII names fail.
    const platform::ScopedUtf8Locale utf8;
    // Only the requested format is enabled, so bytes of the other format fail at open or at the
    // first header.
    std::unique_ptr<archive, ReaderCloser> reader(archive_read_new());
    if (format == Format::SevenZip) archive_read_support_format_7zip(reader.get());
    else archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) return nullptr;

    auto result = std::unique_ptr<SkinArchive>(new SkinArchive());
    uint64_t total = 0;
    bool first = true;
    for (;;) {
        archive_entry* header = nullptr;
        const int status = archive_read_next_header(reader.get(), &header);
        if (status == ARCHIVE_EOF) break;
        // Statuses below ARCHIVE_WARN are failures; a warning still counts as a readable header. A
        // failure before any header means the bytes are not an archive of this format.
        if (status < ARCHIVE_WARN) {
            if (first) return nullptr;
            break; // the entries decoded so far stay available
        }
        first = false;
        if (archive_entry_filetype(header) == AE_IFDIR) continue;
        Entry entry;
        entry.name = EntryName(header);
        entry.size = archive_entry_size_is_set(header) ? static_cast<uint64_t>(archive_entry_size(header)) : 0;
        entry.extracted = ReadEntryData(reader.get(), entry, total);
        // Partial data is dropped, so bytes is either the whole entry or empty.
        if (!entry.extracted) entry.bytes.clear();
        // When the header gives no size, the size becomes the byte count actually extracted.
        if (!archive_entry_size_is_set(header) && entry.extracted) entry.size = entry.bytes.size();
        const bool failed = !entry.extracted;
        result->entries_.push_back(std::move(entry));
        // A 7z stream cannot go on after a broken entry; a zip entry can.
        if (failed && format == Format::SevenZip) break;
    }
    return result;
}

std::unique_ptr<SkinArchive> SkinArchive::OpenFile(const std::filesystem::path& path, Format format)
{
    std::error_code ec;
    // The error_code overloads do not throw; a missing file or a size above the total limit is
    // refused before any reading.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxTotalBytes) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses keep this a vector definition rather than a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Open(bytes, format);
}

const SkinArchive::Entry* SkinArchive::Find(std::wstring_view name) const
{
    const std::wstring key = LookupKey(name);
    for (const auto& entry : entries_)
        if (entry.name.size() == key.size() && LookupKey(entry.name) == key) return &entry;
    return nullptr;
}

} // namespace SkinUI
