/*
 * Holds the process-wide source of skin files in one function-local static state: folder, archive
 * name, cached flag, archive format and any decoded archive. ReadSkinFile chooses by that state:
 * with no archive name it reads a plain file from the folder, with a cached archive an entry of
 * the one already decoded, and otherwise it decodes the archive file for this one lookup. Each
 * outcome is reported as a SkinFileStatus. The format and folder in force when a cached archive is
 * set decide how it is decoded, so they need to be set first.
 */
#include "uilib/SkinResources.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "uilib/SkinArchive.h"
#include "utils/StringUtils.h"

namespace SkinUI {
namespace {

// Marks the in-memory archive; SetSkinArchive(bytes) compares against it to decode only once.
inline constexpr std::wstring_view kMemoryArchiveName = L"membuffer";
// Images and other resources are bounded too, so that a hostile file cannot exhaust memory.
inline constexpr uint64_t kResourceSizeLimit = SkinArchive::kMaxEntryBytes;

struct ResourceState {
    std::wstring folder;
    std::wstring archiveName;
    bool cached = false;
    bool format7z = false;
    // Set only for cached archives; null when decoding failed or nothing is cached.
    std::unique_ptr<SkinArchive> heldArchive;
};

ResourceState& State()
{
    static ResourceState state;
    return state;
}

SkinArchive::Format CurrentFormat()
{
    return State().format7z ? SkinArchive::Format::SevenZip : SkinArchive::Format::Zip;
}

// The default status OpenFileFailed covers a non-regular file, an unknown size and a failed open.
// After that, size 0 gives Empty, a size over sizeLimit TooLarge and a short read ReadFailed.
SkinFile ReadPlainFile(const std::string& path, uint64_t sizeLimit)
{
    SkinFile file;
    std::error_code ec;
    // Only regular files: a pipe or device could block or never end.
    if (!std::filesystem::is_regular_file(path, ec)) return file;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return file;
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;
    if (size == 0) return {SkinFileStatus::Empty, {}};
    if (size > sizeLimit) return {SkinFileStatus::TooLarge, {}};
    file.bytes.resize(size);
    if (!in.read(reinterpret_cast<char*>(file.bytes.data()), static_cast<std::streamsize>(size)))
        return {SkinFileStatus::ReadFailed, {}};
    file.status = SkinFileStatus::Ok;
    return file;
}

SkinFile ReadArchiveEntry(const SkinArchive& archive, std::wstring_view name, uint64_t sizeLimit)
{
    const SkinArchive::Entry* entry = archive.Find(name);
    if (!entry) return {SkinFileStatus::EntryMissing, {}};
    // Empty only when the header size is 0 and no bytes came out; an entry with header size 0
    // whose data was extracted still counts.
    if (entry->size == 0 && (!entry->extracted || entry->bytes.empty())) return {SkinFileStatus::Empty, {}};
    // Both sizes are checked because the header size and the extracted byte count need not agree.
    if (entry->size > sizeLimit || entry->bytes.size() > sizeLimit) return {SkinFileStatus::TooLarge, {}};
    if (!entry->extracted) return {SkinFileStatus::ExtractFailed, {}};
    return {SkinFileStatus::Ok, entry->bytes};
}

} // namespace

// Plain concatenation, relying on SetSkinFolder's trailing separator. Folder L"skins/" with name
// L"ui\\main.xml" gives "skins/ui/main.xml" in UTF-8.
std::string SkinPath(std::wstring_view folder, std::wstring_view name)
{
    std::wstring path(folder);
    path += name;
    for (auto& c : path)
        if (c == L'\\') c = L'/';
    return Utils::WideToMultiByte(path, Utils::CP_UTF8);
}

void SetSkinFolder(std::wstring_view path)
{
    std::wstring folder(path);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'/';
    State().folder = std::move(folder);
}

const std::wstring& GetSkinFolder()
{
    return State().folder;
}

void SetSkinArchive(std::wstring_view name, bool cached)
{
    ResourceState& state = State();
    // Setting the same name and mode again keeps the archive already decoded; any change drops it.
    if (state.archiveName == name && state.cached == cached) return;
    state.heldArchive.reset();
    state.archiveName = name;
    state.cached = cached;
    // Decoded now, with the current folder and format. On failure heldArchive stays null and later
    // reads report OpenArchiveFailed.
    if (cached && !name.empty())
        state.heldArchive = SkinArchive::OpenFile(SkinPath(state.folder, name), CurrentFormat());
}

void SetSkinArchive(std::span<const uint8_t> bytes)
{
    ResourceState& state = State();
    // Once an in-memory archive is set, later calls ignore their bytes, even different ones.
    if (state.archiveName == kMemoryArchiveName) return; // decoded once, kept for the process lifetime
    state.heldArchive = SkinArchive::Open(bytes, CurrentFormat());
    state.archiveName = kMemoryArchiveName;
    state.cached = true;
}

const std::wstring& GetSkinArchiveName()
{
    return State().archiveName;
}

void SetArchiveFormat7z(bool on)
{
    State().format7z = on;
}

bool IsArchiveFormat7z()
{
    return State().format7z;
}

SkinFile ReadSkinFile(std::wstring_view name, uint64_t sizeLimit)
{
    const ResourceState& state = State();
    // No archive name means plain files in the folder.
    if (state.archiveName.empty()) return ReadPlainFile(SkinPath(state.folder, name), sizeLimit);
    if (state.cached) {
        if (!state.heldArchive) return {SkinFileStatus::OpenArchiveFailed, {}};
        return ReadArchiveEntry(*state.heldArchive, name, sizeLimit);
    }
    // Opened for this one lookup and closed again.
    const auto archive = SkinArchive::OpenFile(SkinPath(state.folder, state.archiveName), CurrentFormat());
    if (!archive) return {SkinFileStatus::OpenArchiveFailed, {}};
    return ReadArchiveEntry(*archive, name, sizeLimit);
}

std::vector<uint8_t> LoadSkinFile(std::wstring_view name)
{
    SkinFile file = ReadSkinFile(name, kResourceSizeLimit);
    if (file.status == SkinFileStatus::Ok) return std::move(file.bytes);
    // The fallback uses an empty folder, so the name itself is the path with separators unified; a
    // relative name resolves against the process's current directory.
    file = ReadPlainFile(SkinPath(L"", name), kResourceSizeLimit);
    return file.status == SkinFileStatus::Ok ? std::move(file.bytes) : std::vector<uint8_t>{};
}

} // namespace SkinUI
