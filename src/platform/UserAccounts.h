#pragma once
// Local accounts and their rights, and who sits at the machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Groups whose members may administer the machine through sudo or polkit.
inline constexpr std::string_view kAdminGroups[] = {"sudo", "wheel", "admin"};

// True for uid 0 and for a member (primary or supplementary) of one of kAdminGroups;
// false for an unknown account.
bool IsAdministratorAccount(std::string_view userName);

// True when the process runs with effective uid 0.
bool IsEffectiveRoot();

// The user logged on at the active seat: the user of the utmp record for the active
// virtual terminal, else of a local graphical display (":0"), else the login user of this
// process. Nothing when none of them is known.
std::optional<std::string> ConsoleUserName();

// The utmp part of ConsoleUserName, on a given file and active terminal name ("tty2").
std::optional<std::string> SeatUserFromUtmp(const std::filesystem::path& utmpFile, std::string_view activeTerminal);

} // namespace platform
