#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::filesystem::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return {};
    return value;
}

} // namespace

std::filesystem::path HomeFolder()
{
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home;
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
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return (st.st_mode & 0077) == 0;
}

std::filesystem::path PrivateRuntimeFolder()
{
    if (auto runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty() && EnsurePrivateFolder(runtime))
        return runtime;
    auto base = FromEnvironment("TMPDIR");
    if (base.empty()) base = "/tmp";
    auto folder = base / ("tessaly-" + std::to_string(::geteuid()));
    return EnsurePrivateFolder(folder) ? folder : std::filesystem::path();
}

} // namespace platform
