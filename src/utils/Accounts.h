#pragma once
// Who is the user, and may they administer the machine?

#include <string>
#include <string_view>

namespace Utils {

// True when the local account may administer the machine: uid 0, or a member of the
// group sudo, wheel or admin. False for an unknown account.
bool IsAdminAccount(std::wstring_view userName);

// True when this process runs with administrator rights (effective uid 0).
bool IsAdminGroupMember();

// True and the name of the user at the active seat; false, `userName` untouched, when
// nobody can be found.
bool GetConsoleUserName(std::wstring& userName);

} // namespace Utils
