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
