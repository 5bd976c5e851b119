#include "platform/ProcessList.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace platform {
namespace {

std::string BaseName(std::string path)
{
    // A running program whose file was replaced or removed reads as "path (deleted)".
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted)) path.resize(path.size() - deleted.size());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExecutableNameOf(const std::filesystem::path& procEntry)
{
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(procEntry / "exe", ec);
    if (!ec) return BaseName(target.string());
    // Processes of other users cannot be inspected that way; their first argument is the
    // next best thing.
    std::ifstream cmdline(procEntry / "cmdline", std::ios::binary);
    std::string argv0;
    std::getline(cmdline, argv0, '\0');
    return BaseName(argv0);
}

// The user a process runs as: the owner of its /proc entry (its effective uid).
std::optional<uint32_t> OwnerOf(const std::filesystem::path& procEntry)
{
    struct stat info {};
    if (::stat(procEntry.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint32_t>(info.st_uid);
}

bool IsNumber(const std::string& text)
{
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

} // namespace

int FindProcessByExecutableName(std::string_view name, std::optional<uint32_t> ownerUid)
{
    if (name.empty()) return 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (!IsNumber(pid)) continue;
        if (ExecutableNameOf(entry.path()) != name) continue;
        if (ownerUid && OwnerOf(entry.path()) != ownerUid) continue;
        return std::stoi(pid);
    }
    return 0;
}

} // namespace platform
