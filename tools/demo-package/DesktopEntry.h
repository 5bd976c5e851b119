#pragma once
// The product's desktop entry, in the freedesktop desktop-entry format: the file in
// $XDG_DATA_HOME/applications that menus read, and the same file as a launcher on the
// user's desktop.

#include <filesystem>
#include <optional>
#include <string>

namespace DemoPackage {

// The entry's text for the program and icon; nothing when a path holds a control
// character, which no Exec line can carry.
std::optional<std::string> DesktopEntryText(const std::filesystem::path& program, const std::filesystem::path& icon);

// One Exec argument: always quoted, with the characters the Exec key reserves
// escaped, then escaped again as a string value.
std::string QuoteExecArgument(const std::string& argument);

// The user's desktop folder as `xdg-user-dir DESKTOP` names it (started directly, no
// shell). Nothing when that fails, names no existing folder, or falls back to the home
// folder itself, where a launcher does not belong.
std::optional<std::filesystem::path> UserDesktopFolder();

} // namespace DemoPackage
