/*
 * Builds the temp folder path under the private runtime folder. It returns empty when there is no
 * runtime folder or `EnsurePrivateFolder` refuses it, and converts the path with the ANSI code
 * page.
 */
#include "install/TempFolder.h"

#include "platform/UserFolders.h"
#include "utils/StringUtils.h"

namespace Install {

std::wstring GetInstallerTempFolder()
{
    const std::filesystem::path runtime = platform::PrivateRuntimeFolder();
    if (runtime.empty()) return {};
    const std::filesystem::path folder = runtime / kInstallerTempFolderName;
    if (!platform::EnsurePrivateFolder(folder)) return {};
    return Utils::MultiByteToWide(folder.string(), Utils::CP_ACP) + L"/";
}

} // namespace Install
