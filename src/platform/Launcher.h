#pragma once
// Opening what the user should see: an address in the user's browser, a program started
// on its own. None goes through a shell, and none waits for what it started.

#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform {

// Hands the address to xdg-open, detached. False when that cannot be started.
bool OpenUrl(const std::string& url);

// Starts the program with exactly these arguments, detached from us (see SpawnDetached),
// in `workingDirectory` when not empty; `ended` learns how it ended. False when it cannot
// start.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments = {},
                  const std::string& workingDirectory = {}, std::function<void(const DetachedExit&)> ended = {});

// True for an address with a scheme ("https://...", "mailto:..."), which a browser or mail
// program opens, rather than a path of this machine.
bool IsAddress(const std::string& target);

// What "open" means for a target: an address goes to xdg-open; an executable file is
// started directly; any other existing file or folder is handed to xdg-open, which opens it
// with the user's program for it. False for a path that does not exist or a start that fails.
bool OpenTarget(const std::string& target, const std::string& workingDirectory = {});

} // namespace platform
