/*
 * Resolves per-user folders from environment variables, falling back to the home folder, and finds
 * folders private to the running user. Privacy is checked with lstat: the path must be a real
 * folder owned by the effective uid with no group or other permission bits. When the usual path is
 * taken, a mkdtemp folder beside it is made and remembered in a process-wide map guarded by a
 * mutex, so later calls get the same one. RemoveFreshPrivateFolders deletes those remembered
 * folders and forgets them.
 */
#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset, empty or relative value counts as missing.
    if (value == nullptr || *value != '/') return {};
    return value;
}

} // namespace

std::filesystem::path HomeFolder()
{
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home;
    // Uses the passwd entry of the real uid, and "/" as a last resort.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "/";
}

std::filesystem::path ConfigHomeFolder()
{
    auto folder = FromEnvironment("XDG_CONFIG_HOME");
    return folder.empty() ? HomeFolder() / ".config" : folder;
}

std::filesystem::path DataHomeFolder()
{
    auto folder = FromEnvironment("XDG_DATA_HOME");
    return folder.empty() ? HomeFolder() / ".local" / "share" : folder;
}

std::filesystem::path StateHomeFolder()
{
    auto folder = FromEnvironment("XDG_STATE_HOME");
    return folder.empty() ? HomeFolder() / ".local" / "state" : folder;
}

std::filesystem::path DocumentsFolder()
{
    auto folder = FromEnvironment("XDG_DOCUMENTS_DIR");
    return folder.empty() ? HomeFolder() / "Documents" : folder;
}

std::filesystem::path ProgramFilesFolder()
{
    return ::geteuid() == 0 ? std::filesystem::path("/opt") : HomeFolder() / ".local" / "opt";
}

bool EnsurePrivateFolder(const std::filesystem::path& folder)
{
    // Creates only one level; an existing path passes here and is judged by the check below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return PrivateFolderProblem(folder).empty();
}

std::string PrivateFolderProblem(const std::filesystem::path& folder)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so the link test below can see one.
    if (::lstat(folder.c_str(), &st) != 0) return folder.string() + " cannot be read: " + std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return folder.string() + " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (st.st_uid != ::geteuid())
        return folder.string() + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    // Any group or other permission bit counts as open.
    if ((st.st_mode & 0077) != 0) return folder.string() + " is open to other users";
    return {};
}

namespace {

std::string UserFolderName()
{
    return "tessaly-" + std::to_string(::geteuid());
}

// The fresh folders made in place of taken ones, one per taken path, so that every user in
// this process (the lock, the temporary files) finds the same one.
struct FreshFolders {
    std::mutex mutex;
    std::map<std::filesystem::path, std::filesystem::path> byTakenPath;
};

FreshFolders& Fresh()
{
    static FreshFolders folders;
    return folders;
}

std::filesystem::path FreshFolderFor(const std::filesystem::path& taken)
{
    const std::lock_guard lock(Fresh().mutex);
    auto& fresh = Fresh().byTakenPath;
    // A remembered folder is reused only while it is still private; otherwise a new one is made
    // and replaces it in the map.
    if (auto found = fresh.find(taken); found != fresh.end() && PrivateFolderProblem(found->second).empty())
        return found->second;
    std::string pattern = taken.string() + "-XXXXXX";
    // mkdtemp replaces the six X's and creates the folder with mode 0700. On failure the empty
    // path tells the caller that no folder was made.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return fresh[taken] = pattern;
}

PrivateFolder PrivateFolderIn(const std::filesystem::path& base)
{
    const std::filesystem::path folder = base / UserFolderName();
    // An existing path is not an error here; PrivateFolderProblem decides whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {{}, folder.string() + " cannot be created: " + std::strerror(errno)};
    std::string problem = PrivateFolderProblem(folder);
    if (problem.empty()) return {folder, {}};
    // Nothing in a taken folder is ours to use or to remove; another one next to it is.
    const std::filesystem::path fresh = FreshFolderFor(folder);
    if (fresh.empty()) return {{}, problem + "; no other private folder can be created"};
    return {fresh, problem + "; using " + fresh.string() + " instead"};
}

} // namespace

PrivateFolder FindPrivateRuntimeFolder()
{
    // EnsurePrivateFolder creates $XDG_RUNTIME_DIR when it is missing, and rejects it unless it is
    // private.
    if (auto runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty() && EnsurePrivateFolder(runtime))
        return {runtime, {}};
    auto base = FromEnvironment("TMPDIR");
    if (base.empty()) base = "/tmp";
    return PrivateFolderIn(base);
}

std::filesystem::path PrivateRuntimeFolder()
{
    return FindPrivateRuntimeFolder().path;
}

void RemoveFreshPrivateFolders()
{
    const std::lock_guard lock(Fresh().mutex);
    for (const auto& [taken, fresh] : Fresh().byTakenPath) {
        // Only a folder that is still the private one we made: nothing planted since.
        if (!PrivateFolderProblem(fresh).empty()) continue;
        std::error_code ec;
        std::filesystem::remove_all(fresh, ec);
    }
    // Folders skipped above are forgotten as well, so they are never touched again.
    Fresh().byTakenPath.clear();
}

PrivateFolder FindInstanceLockFolder()
{
    if (auto runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty() && EnsurePrivateFolder(runtime))
        return {runtime, {}};
    // The session's runtime folder exists whether or not this shell was told about it.
    const std::filesystem::path session = "/run/user/" + std::to_string(::geteuid());
    // This folder is only checked and never created, and it is used only when it is already
    // private.
    if (PrivateFolderProblem(session).empty()) return {session, {}};
    return PrivateFolderIn("/tmp");
}

} // namespace platform
