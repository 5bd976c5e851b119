/*
 * Finds processes by executable name and creates folder chains, converting wide text to UTF-8 for
 * the platform and filesystem calls.
 */
#include "utils/ProcessUtils.h"

#include <climits>
#include <filesystem>

#include "platform/ProcessList.h"
#include "utils/StringUtils.h"

namespace Utils {

int FindProcessIdByName(std::wstring_view exeName, std::optional<uint32_t> ownerUid)
{
    return platform::FindProcessByExecutableName(WideToMultiByte(exeName, CP_ACP), ownerUid);
}

namespace {

bool MakeOneLevel(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    // Errors are ignored and the folder checked again, so a folder made meanwhile by another
    // process still counts.
    std::filesystem::create_directory(path, ec);
    return std::filesystem::is_directory(path, ec);
}

} // namespace

bool CreateDirectories(std::wstring_view path)
{
    const std::string narrow = WideToMultiByte(path, CP_ACP);
    if (narrow.empty() || narrow.size() >= PATH_MAX) return false;
    // Searching from index 1 skips a leading '/' so the root is never created; for "/opt/a/b" the
    // prefixes "/opt/" and "/opt/a/" come first.
    for (size_t slash = narrow.find('/', 1); slash != std::string::npos; slash = narrow.find('/', slash + 1))
        if (!MakeOneLevel(narrow.substr(0, slash + 1))) return false;
    return MakeOneLevel(narrow);
}

} // namespace Utils
