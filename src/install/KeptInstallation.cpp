/*
 * Keeps a copy of an installation before an update and puts it back if the update fails or is
 * interrupted. KeepEarlierInstallation copies the directory and any outside files into a staging
 * folder, renames it into place and then writes the journal. RestoreEarlierInstallation swaps the
 * copy back and restores each outside file, and DiscardKeptInstallation drops both the journal and
 * the copy. The journal file is the state they share: while it exists a new keep is refused, and
 * RecoverInterruptedUpdate uses it to finish an undo.
 */
#include "install/KeptInstallation.h"

#include <sstream>

#include "platform/FileClone.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"
#include "utils/StringUtils.h"

namespace Install {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(std::wstring_view text)
{
    return Utils::WideToPath(text);
}

std::string Describe(const std::string& what, const fs::path& path, const std::error_code& error)
{
    return what + " " + path.string() + ": " + error.message();
}

// Copies the tree `from` to the new folder `to`: folders with their permissions, files as
// clones, symbolic links as links. Sockets and pipes are not part of an installation.
bool CopyTree(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code ec;
    if (!fs::create_directory(to, ec)) {
        // create_directory returns false without an error when the folder already exists, so that
        // case is reported as file_exists.
        error = Describe("cannot create", to, ec ? ec : std::make_error_code(std::errc::file_exists));
        return false;
    }
    // The loop stops at the first iteration error, which is then reported after the loop as cannot
    // read.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_symlink(status)) fs::copy_symlink(it->path(), target, ec);
        else if (fs::is_directory(status)) {
            if (!CopyTree(it->path(), target, error)) return false;
        } else if (fs::is_regular_file(status)) platform::CloneFile(it->path(), target, ec);
        if (ec) {
            error = Describe("cannot copy", it->path(), ec);
            return false;
        }
    }
    if (ec) {
        error = Describe("cannot read", from, ec);
        return false;
    }
    // Last, so that a folder without write permission could still be filled; the copy
    // stays ours to remove.
    fs::permissions(to, fs::status(from, ec).permissions() | fs::perms::owner_all, ec);
    return true;
}

fs::path KeptFilePath(const fs::path& keptDir, size_t index)
{
    // Outside files are kept by their position in the journal, so index i names journal.files[i].
    return keptDir / "files" / std::to_string(index);
}

fs::path FailedDirFor(const fs::path& installDir)
{
    // The failed directory is a hidden sibling of the install directory: for /opt/app it is a
    // dot-prefixed name beside it in /opt.
    return installDir.parent_path() / ("." + installDir.filename().string() + ".tessaly-failed");
}

// Puts a kept file back in one rename, so that a reader sees the old or the kept file.
bool PutBack(const fs::path& kept, const fs::path& original, std::string& error)
{
    std::error_code ec;
    // The clone goes to a temporary sibling file, so the rename stays within one folder; a stale
    // one from an earlier attempt is removed first.
    const fs::path fresh = original.string() + ".tessaly-restoring";
    // The original's folder is created again in case it no longer exists.
    fs::create_directories(original.parent_path(), ec);
    fs::remove(fresh, ec);
    // The comma expression runs the rename and then tests its error code.
    if (!platform::CloneFile(kept, fresh, ec) || (fs::rename(fresh, original, ec), ec)) {
        fs::remove(fresh, ec);
        error = Describe("cannot restore", original, ec);
        return false;
    }
    return true;
}

} // namespace

std::optional<UpdateJournal> KeepEarlierInstallation(const KeepRequest& request, std::string& error)
{
    std::error_code ec;
    // An existing journal means an earlier kept installation was never restored or discarded, so
    // it is not overwritten.
    if (fs::exists(request.journalFile, ec)) {
        error = "an earlier update is still to be undone (" + request.journalFile.string() + ")";
        return std::nullopt;
    }
    const fs::path installDir = PathOf(request.installDir).lexically_normal();
    UpdateJournal journal{Utils::PathToWide(installDir), KeptDirFor(Utils::PathToWide(installDir)), {}};
    const fs::path keptDir = PathOf(journal.keptDir);
    // Copying goes to a .partial sibling that is renamed at the end, so a keptDir in place is a
    // finished copy.
    const fs::path staging = keptDir.string() + ".partial";
    // Leftovers of a run that ended while keeping, or after a restore it had finished.
    fs::remove_all(staging, ec);
    fs::remove_all(keptDir, ec);

    // Every failure removes both the staging folder and the kept folder; no journal has been
    // written by then.
    auto fail = [&](std::string reason) {
        fs::remove_all(staging, ec);
        fs::remove_all(keptDir, ec);
        error = "cannot keep a copy of the earlier installation: " + reason;
        return std::nullopt;
    };
    std::string reason;
    if (!fs::create_directory(staging, ec)) return fail(Describe("cannot create", staging, ec));
    // The staging folder is set to owner-only access (0700).
    fs::permissions(staging, fs::perms::owner_all, ec);
    if (!CopyTree(installDir, staging / "install", reason)) return fail(reason);
    fs::create_directory(staging / "files", ec);
    for (const std::wstring& file : request.outsideFiles) {
        const fs::path original = PathOf(file);
        // A file that is absent now is still noted, with existed false, so a restore removes
        // whatever the update creates there.
        const bool existed = fs::is_regular_file(original, ec);
        if (existed && !platform::CloneFile(original, KeptFilePath(staging, journal.files.size()), ec))
            return fail(Describe("cannot copy", original, ec));
        journal.files.push_back({file, existed});
    }
    // The journal text is made before the rename, so a path it cannot hold fails before anything
    // is put in place.
    const auto text = FormatUpdateJournal(journal);
    if (!text) return fail("a path cannot be noted in the journal");
    // The copy is flushed before the rename and the journal, so the journal is written only after
    // the copies are on disk.
    if (!platform::SyncFileSystem(staging, ec)) return fail(Describe("cannot flush", staging, ec));
    fs::rename(staging, keptDir, ec);
    if (ec) return fail(Describe("cannot rename", staging, ec));
    fs::create_directories(request.journalFile.parent_path(), ec);
    // Written last and atomically: a journal on disk means the kept copy is complete.
    if (!platform::WriteWholeFileAtomically(request.journalFile, *text, 0600))
        return fail("cannot write " + request.journalFile.string());
    return journal;
}

bool RestoreEarlierInstallation(const UpdateJournal& journal, const fs::path& journalFile, std::string& error)
{
    std::error_code ec;
    const fs::path installDir = PathOf(journal.installDir);
    const fs::path keptDir = PathOf(journal.keptDir);
    const fs::path failedDir = FailedDirFor(installDir);
    // Without the kept copy of the directory an earlier restore has already swapped it in.
    if (fs::is_directory(keptDir / "install", ec)) {
        fs::remove_all(failedDir, ec);
        // symlink_status is used, so a dangling link at the install path is also moved aside.
        if (fs::exists(fs::symlink_status(installDir, ec))) {
            fs::rename(installDir, failedDir, ec);
            if (ec) {
                error = Describe("cannot move aside", installDir, ec);
                return false;
            }
        }
        fs::rename(keptDir / "install", installDir, ec);
        if (ec) {
            error = Describe("cannot restore", installDir, ec);
            return false;
        }
    }
    for (size_t i = 0; i < journal.files.size(); ++i) {
        const fs::path original = PathOf(journal.files[i].original);
        // Files the update created are removed; a kept file that is missing is skipped rather than
        // treated as an error.
        if (!journal.files[i].existed) fs::remove(original, ec);
        else if (fs::exists(KeptFilePath(keptDir, i), ec) && !PutBack(KeptFilePath(keptDir, i), original, error))
            return false;
    }
    fs::remove_all(failedDir, ec);
    // The journal and the kept copy are dropped only after a full restore; an earlier failure
    // returns false and leaves both for another attempt.
    DiscardKeptInstallation(journal, journalFile);
    return true;
}

void DiscardKeptInstallation(const UpdateJournal& journal, const fs::path& journalFile)
{
    std::error_code ec;
    fs::remove(journalFile, ec);
    fs::remove_all(PathOf(journal.keptDir), ec);
}

std::optional<std::string> RecoverInterruptedUpdate(const fs::path& journalFile)
{
    const platform::FileContents contents = platform::ReadWholeFile(journalFile);
    // No journal means nothing to undo; every other outcome returns a message.
    if (contents.status == platform::FileContents::Status::Missing) return std::nullopt;
    const auto journal = ParseUpdateJournal(contents.bytes);
    if (!journal) {
        // Nothing in it can be trusted, and it would stop every later update.
        std::error_code ec;
        fs::remove(journalFile, ec);
        return "an unreadable update journal was removed: " + journalFile.string();
    }
    std::string error;
    const std::string dir = Utils::WideToMultiByte(journal->installDir, Utils::CP_UTF8);
    if (!RestoreEarlierInstallation(*journal, journalFile, error))
        return "an interrupted update of " + dir + " could not be undone: " + error;
    return "an interrupted update was undone: the installation in " + dir + " is back";
}

std::vector<std::wstring> DesktopEntriesOfManifest(std::string_view manifestText)
{
    std::vector<std::wstring> entries;
    std::istringstream lines{std::string(manifestText)};
    constexpr std::string_view key = "entry=";
    for (std::string line; std::getline(lines, line);) {
        // Only lines starting with entry= count; the rest of the line is the path as written.
        if (line.compare(0, key.size(), key) != 0) continue;
        const fs::path path(line.substr(key.size()));
        // A path is kept only if it is absolute, ends in .desktop and has no .. component:
        // /usr/share/applications/a.desktop passes, while /a/../b.desktop and a.desktop do not.
        bool usable = path.is_absolute() && path.extension() == ".desktop";
        for (const auto& part : path) usable = usable && part != "..";
        // A name that is not UTF-8 cannot be noted in the journal as it is.
        const std::wstring wide = usable ? Utils::PathToWide(path) : std::wstring();
        // The round trip through wide text must give back the same path, so names that do not
        // convert exactly are dropped.
        if (!wide.empty() && Utils::WideToPath(wide) == path) entries.push_back(wide);
    }
    return entries;
}

} // namespace Install
