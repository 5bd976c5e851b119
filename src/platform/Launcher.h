#pragma once
// Opening what the user should see: an address in the user's browser, a program started
// on its own. Neither goes through a shell, and neither waits.

#include <string>

namespace platform {

// Hands the address to xdg-open. False when that cannot be started.
bool OpenUrl(const std::string& url);

// Starts the program with no arguments, detached from us. False when it cannot start.
bool StartProgram(const std::string& path);

} // namespace platform
