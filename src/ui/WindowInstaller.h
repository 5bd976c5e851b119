#pragma once
// The installation with the installer's window, for the person at the desktop:
//
//   tessaly-setup [options of the configuration]
//
// One installer at a time (a second one ends at once with -1, saying nothing), the command
// line applied to the configuration, the main window centred and run until it is closed.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The process exit code: 0 once the window was closed; 255 (-1) when another installer
// runs; 2, with one line on `err` pointing to -silent, when no display can show a window.
// `openLog` runs once this installer is the only one (it may rotate the log files) and
// before any thread starts.
int RunWindowInstallation(const std::vector<std::wstring>& tokens, std::FILE* err,
                          const std::function<void()>& openLog);
