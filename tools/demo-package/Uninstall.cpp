/*
 * Removes an installation by its manifest. It first refuses a relative path, a missing folder, or
 * a manifest that cannot be read or parsed. It then removes listed files, then desktop entries,
 * then listed folders that are empty. Whatever could not be removed is written back as a shorter
 * manifest, so a later run retries only that. Only when everything is gone are the manifest and
 * the then empty install directory removed.
 */
#include "Uninstall.h"

#include <algorithm>

#include "InstallManifest.h"
#include "platform/WholeFile.h"

namespace DemoPackage {
namespace fs = std::filesystem;
namespace {

// Removes a file; true when it is gone (or was never there).
bool RemoveFile(const fs::path& path)
{
    std::error_code error;
    fs::remove(path, error);
    // fs::remove reports no error for a missing path, so a file already gone counts as removed.
    return !error;
}

} // namespace

std::optional<std::string> UninstallDirectory(const fs::path& directory, StatusWriter& status)
{
    // One message covers every refusal, and each refusal comes before anything is removed.
    const std::string refused = directory.string() + " is not an installation of Tessaly; nothing was removed";
    std::error_code error;
    if (!directory.is_absolute() || !fs::is_directory(directory, error)) return refused;
    const fs::path manifestPath = directory / kManifestName;
    const auto contents = platform::ReadWholeFile(manifestPath);
    if (contents.status != platform::FileContents::Status::Ok) return refused;
    const auto manifest = ParseManifest(contents.bytes);
    if (!manifest) return refused;

    status.Progress(0);
    InstallManifest left;
    // The extra step is the manifest itself: 3 files, 1 entry and 2 dirs give a total of 7, and
    // progress moves in sevenths.
    const size_t total = manifest->files.size() + manifest->entries.size() + manifest->dirs.size() + 1;
    size_t done = 0;
    auto step = [&] { status.Progress(static_cast<double>(++done) / static_cast<double>(total)); };
    for (const auto& file : manifest->files) {
        if (!RemoveFile(directory / file)) left.files.push_back(file);
        step();
    }
    for (const auto& entry : manifest->entries) {
        if (!RemoveFile(entry)) left.entries.push_back(entry);
        step();
    }
    // Deepest first, so that a folder's subfolders are gone before it is tried.
    std::vector<std::string> dirs = manifest->dirs;
    // Longer strings sort first, and a subfolder's path is always longer than its parent's, so
    // "a/b" comes before "a".
    std::sort(dirs.begin(), dirs.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& dir : dirs) {
        const fs::path path = directory / dir;
        // A folder that still holds something, such as files the user added, stays and is not
        // listed as left.
        if (fs::is_directory(path, error) && fs::is_empty(path, error)) fs::remove(path, error);
        step();
    }
    if (!left.Empty()) {
        // The write's result is not checked; the error below is returned either way.
        platform::WriteWholeFileAtomically(manifestPath, FormatManifest(left));
        return "some files of " + directory.string() + " could not be removed; they stay listed in " +
               manifestPath.string();
    }
    if (!RemoveFile(manifestPath)) return "cannot remove " + manifestPath.string();
    // The directory is removed only when empty, so files the manifest never listed keep it in
    // place.
    if (fs::is_empty(directory, error)) fs::remove(directory, error);
    step();
    return std::nullopt;
}

} // namespace DemoPackage
