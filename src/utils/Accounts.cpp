/*
 * Converts between the program's wide strings and the UTF-8 names that the platform account
 * queries take.
 */
#include "utils/Accounts.h"

#include "platform/UserAccounts.h"
#include "utils/StringUtils.h"

namespace Utils {

bool IsAdminAccount(std::wstring_view userName)
{
    // An empty name is false without asking the platform.
    return !userName.empty() && platform::IsAdministratorAccount(WideToMultiByte(userName, CP_UTF8));
}

bool IsAdminGroupMember()
{
    return platform::IsEffectiveRoot();
}

bool GetConsoleUserName(std::wstring& userName)
{
    const auto user = platform::ConsoleUserName();
    if (!user) return false;
    std::wstring wide = MultiByteToWide(*user, CP_UTF8);
    // A name that converts to nothing counts as not found, and userName keeps its old value.
    if (wide.empty()) return false;
    userName = std::move(wide);
    return true;
}

} // namespace Utils
