/*
 * Installs the embedded payload through an Installation, whose Run calls Prepare, Stage, Commit
 * and WriteDesktopEntries in that order. Prepare makes a staging folder for this process. Stage
 * writes and flushes each file there, building manifest_ and reporting progress. Commit writes the
 * merged manifest, then creates folders and renames staged files into the directory. It records
 * them in placed_ and created_, so that TakeBack can undo a first installation. The destructor
 * removes the staging folder on every exit, with whatever a failed Commit left in it.
 */
#include "PayloadInstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "DesktopEntry.h"
#include "InstallManifest.h"
#include "PackageTexts.h"
#include "platform/FileDescriptor.h"
#include "platform/ProfileFile.h"
#include "platform/UserFolders.h"
#include "platform/WholeFile.h"

namespace DemoPackage {
namespace fs = std::filesystem;
namespace {

// Files are written in 1 MiB slices so that progress moves during a large file: a 3.5 MiB file
// reports after 1, 2, 3 and 3.5 MiB.
constexpr size_t kWriteBlock = 1 << 20;
// The share of the progress the file writing takes; the rest is the commit.
constexpr double kWritingShare = 0.95;

std::string Describe(const fs::path& path, const std::error_code& error)
{
    return path.string() + ": " + error.message();
}

std::string Describe(const fs::path& path, int error)
{
    return Describe(path, std::error_code(error, std::generic_category()));
}

// A file whose bytes are all on the disk before it is renamed into place.
std::optional<std::string> WriteDurably(const fs::path& path, std::span<const uint8_t> bytes, unsigned mode,
                                        const std::function<void(size_t)>& written)
{
    // O_EXCL refuses a name that already exists, so no file is written through or over one; the
    // umask may narrow `mode` here, which is why fchmod sets it again below.
    platform::FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd) return Describe(path, errno);
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = std::min(kWriteBlock, bytes.size() - at);
        if (!platform::WriteAll(fd.Get(), bytes.data() + at, n)) return Describe(path, errno);
        at += n;
        written(n);
    }
    // fsync before returning is what lets the later rename publish only complete files.
    if (::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0) return Describe(path, errno);
    return std::nullopt;
}

// Only folders with the staging prefix that are not symlinks are removed; errors are ignored and
// the installation goes on.
void RemoveLeftoverStaging(const fs::path& directory)
{
    std::error_code error;
    for (const auto& item : fs::directory_iterator(directory, error)) {
        const std::string name = item.path().filename().string();
        if (name.rfind(kStagingPrefix, 0) == 0 && item.is_directory(error) && !item.is_symlink(error))
            fs::remove_all(item.path(), error);
    }
}

// The folders a relative file name needs, outermost first ("a/b/c" gives "a", "a/b").
std::vector<std::string> ParentFolders(const std::string& name)
{
    std::vector<std::string> folders;
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        folders.push_back(name.substr(0, slash));
    return folders;
}

class Installation {
public:
    Installation(const InstallRequest& request, StatusWriter& status) : request_(request), status_(status) {}
    // Runs on every return from Run, success or not; after a full Commit the staging folder holds
    // only the subfolders Stage made.
    ~Installation()
    {
        std::error_code error;
        if (!staging_.empty()) fs::remove_all(staging_, error);
    }

    std::optional<std::string> Run(std::span<const PayloadFile> files);

private:
    std::optional<std::string> Prepare();
    std::optional<std::string> Stage(std::span<const PayloadFile> files);
    std::optional<std::string> StageLanguage();
    std::optional<std::string> Commit();
    void TakeBack();
    void WriteDesktopEntries();

    const InstallRequest& request_;
    StatusWriter& status_;
    fs::path staging_;
    InstallManifest manifest_;      // what this run places
    bool hadManifest_ = false;      // an installation was there before
    std::vector<fs::path> placed_;  // files moved into the directory by this run
    std::vector<fs::path> created_; // folders created in the directory by this run
    // Set only when a launcher was asked for and xdg-user-dir named a usable folder.
    std::optional<fs::path> launcherFolder_;
    bool shortcutFailed_ = false; // the desktop shortcut was asked for and not made
};

std::optional<std::string> Installation::Prepare()
{
    const fs::path& directory = request_.directory;
    // Checked first, so that nothing is created for a relative path.
    if (!directory.is_absolute()) return "the install directory must be an absolute path: " + directory.string();
    std::error_code error;
    fs::create_directories(directory, error);
    // is_directory also catches a path that exists but is not a folder.
    if (error || !fs::is_directory(directory, error))
        return "the install directory cannot be created: " + Describe(directory, error);
    RemoveLeftoverStaging(directory);
    // The process id keeps concurrent runs apart, and mode 0700 keeps other users out of
    // half-written files.
    std::string name = directory / (kStagingPrefix + std::to_string(::getpid()));
    if (::mkdir(name.c_str(), 0700) != 0) return "the install directory is not writable: " + Describe(name, errno);
    staging_ = name;
    return std::nullopt;
}

std::optional<std::string> Installation::Stage(std::span<const PayloadFile> files)
{
    size_t total = 0, done = 0;
    // The total is summed first so that progress is a fraction of all bytes; an empty payload
    // divides by 1 instead of 0.
    for (const auto& file : files) total += file.bytes.size();
    for (const auto& file : files) {
        const std::string name(file.name);
        std::error_code error;
        for (const auto& folder : ParentFolders(name)) {
            fs::create_directory(staging_ / folder, error);
            if (error) return Describe(staging_ / folder, error);
            // Each folder is listed once, outermost first, which is the order in which Commit
            // creates them.
            if (std::find(manifest_.dirs.begin(), manifest_.dirs.end(), folder) == manifest_.dirs.end())
                manifest_.dirs.push_back(folder);
        }
        auto failed = WriteDurably(staging_ / name, file.bytes, file.mode, [&](size_t n) {
            done += n;
            status_.Progress(kWritingShare * static_cast<double>(done) / static_cast<double>(total ? total : 1));
        });
        if (failed) return failed;
        manifest_.files.push_back(name);
    }
    return StageLanguage();
}

std::optional<std::string> Installation::StageLanguage()
{
    // The product keeps its own settings in config.ini: an update changes only the language.
    const fs::path staged = staging_ / "config.ini";
    std::error_code error;
    // An existing config.ini is copied so that its other settings survive; an error from exists or
    // from copy_file ends at the check below.
    if (fs::exists(request_.directory / "config.ini", error))
        fs::copy_file(request_.directory / "config.ini", staged, error);
    if (error) return Describe(staged, error);
    // Each byte of the code becomes one wide character, which keeps ASCII codes such as the
    // table's intact.
    if (!platform::WriteProfileString(staged, L"Install", L"Language",
                                      std::wstring(request_.language.begin(), request_.language.end())))
        return "cannot write " + staged.string();
    // config.ini is listed even when it existed before, so the uninstaller removes it with the
    // product.
    manifest_.files.push_back("config.ini");
    return std::nullopt;
}

std::optional<std::string> Installation::Commit()
{
    const fs::path& directory = request_.directory;
    const fs::path manifestPath = directory / kManifestName;
    // An earlier manifest is merged in, so a later uninstall also removes the old installation's
    // files; a missing or unparseable one counts as none, and hadManifest_ stays false.
    InstallManifest recorded = manifest_;
    const auto previous = platform::ReadWholeFile(manifestPath);
    if (previous.status == platform::FileContents::Status::Ok) {
        if (auto earlier = ParseManifest(previous.bytes)) {
            hadManifest_ = true;
            recorded.Merge(*earlier);
        }
    }
    // The manifest is on disk before any file is placed, so if the package is killed after this,
    // the uninstaller finds every name it may need.
    if (!platform::WriteWholeFileAtomically(manifestPath, FormatManifest(recorded)))
        return "cannot write " + manifestPath.string();

    std::error_code error;
    for (const auto& folder : manifest_.dirs) {
        // create_directory returns false for an existing folder, so only folders this run made are
        // remembered for TakeBack.
        if (fs::create_directory(directory / folder, error)) created_.push_back(directory / folder);
        if (error) return Describe(directory / folder, error);
    }
    for (const auto& name : manifest_.files) {
        // Staging and directory share a file system, so each rename replaces any earlier file of
        // that name in one step.
        fs::rename(staging_ / name, directory / name, error);
        if (error) return Describe(directory / name, error);
        placed_.push_back(directory / name);
    }
    return std::nullopt;
}

void Installation::TakeBack()
{
    if (hadManifest_) return; // the earlier installation's manifest lists all, the uninstaller can finish
    std::error_code error;
    for (const auto& file : placed_) fs::remove(file, error);
    // Folders go in reverse creation order, innermost first, so each can be empty when tried;
    // fs::remove leaves a non-empty folder in place.
    for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) fs::remove(*folder, error);
    fs::remove(request_.directory / kManifestName, error);
}

void Installation::WriteDesktopEntries()
{
    const auto text = DesktopEntryText(request_.directory / kProgramName, request_.directory / kIconName);
    if (!text) {
        // A desktop entry cannot name the program; the menu goes without one.
        shortcutFailed_ = launcherFolder_.has_value();
        return;
    }
    // The menu entry is written whether or not a launcher was asked for, and its write result is
    // ignored.
    const fs::path applications = platform::DataHomeFolder() / "applications";
    std::error_code error;
    fs::create_directories(applications, error);
    // The menu entry was not asked for by the person: without it the product still runs.
    if (!error) platform::WriteWholeFileAtomically(applications / kDesktopFileName, *text, 0644);
    if (!launcherFolder_) return;
    // Desktops start a launcher only when it is executable.
    if (!platform::WriteWholeFileAtomically(*launcherFolder_ / kDesktopFileName, *text, 0755)) shortcutFailed_ = true;
}

std::optional<std::string> Installation::Run(std::span<const PayloadFile> files)
{
    status_.Progress(0);
    if (auto failed = Prepare()) return failed;
    if (auto failed = Stage(files)) return failed;
    // The menu entry is recorded before it is written, so the manifest Commit writes already names
    // it.
    manifest_.entries.push_back((platform::DataHomeFolder() / "applications" / kDesktopFileName).string());
    if (request_.desktopLauncher) {
        launcherFolder_ = UserDesktopFolder();
        if (launcherFolder_) manifest_.entries.push_back((*launcherFolder_ / kDesktopFileName).string());
        else shortcutFailed_ = true;
    }
    // Only a failed Commit is taken back; a failure in Prepare or Stage leaves just the staging
    // folder, which the destructor removes.
    if (auto failed = Commit()) {
        TakeBack();
        return failed;
    }
    WriteDesktopEntries();
    // The one thing the person asked for and does not get is said once, in their language.
    if (shortcutFailed_) status_.Line("Message", Text(PackageText::ShortcutNotCreated, request_.language));
    return std::nullopt;
}

} // namespace

std::optional<std::string> InstallPayload(const InstallRequest& request, std::span<const PayloadFile> files,
                                          StatusWriter& status)
{
    // The Installation lives only for this call, so the staging folder is gone before
    // InstallPayload returns.
    Installation installation(request, status);
    return installation.Run(files);
}

} // namespace DemoPackage
