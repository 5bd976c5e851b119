#pragma once
// The installer's own temporary folder, where an earlier installation's uninstaller is
// copied before it runs.

#include <string>
#include <string_view>

namespace Install {

inline constexpr std::wstring_view kInstallerTempFolderName = L"~VarnholtTemp.92482B06FB471E17";

// "~VarnholtTemp.92482B06FB471E17/" in the user's private runtime folder, with its
// trailing "/", created with mode 0700 when missing. Empty when it cannot be created, or
// when it is a symbolic link, belongs to another user or is open to others: a program
// planted there by someone else must never be run.
std::wstring GetInstallerTempFolder();

} // namespace Install
