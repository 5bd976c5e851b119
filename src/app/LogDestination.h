#pragma once
// Where the diagnostic log goes. By default to standard error. `-log=FILE` adds FILE
// (appended). The window installer, started from the desktop, has no terminal to show it:
// it writes $XDG_STATE_HOME (default ~/.local/state)/VarnholtSoft/Tessaly/setup.log, the
// last five runs kept (setup.log.1 is the run before, ... setup.log.4 the oldest). The
// silent mode on a terminal keeps standard error for its one-line reason (the log would
// land in the middle of the progress line) and writes the log to the file instead.

#include <filesystem>
#include <string>

#include "config/CommandLineOptions.h"

namespace App {

inline constexpr int kLogRunsKept = 5;

// $XDG_STATE_HOME/VarnholtSoft/Tessaly/setup.log.
std::filesystem::path DefaultLogFilePath();

struct LogDestination {
    std::filesystem::path file; // empty: no file
    bool rotate = false;        // the default file: a new one per run, the last ones kept
    bool standardError = true;
};

// The silent mode's choice: `-log=FILE` when given; on a terminal (standard output and
// standard error both) the log leaves standard error, for FILE or else the default file.
LogDestination ChooseSilentLogDestination(const CommandLineOptions& options, bool outputIsTerminal,
                                          bool errorIsTerminal);

// The window installer's choice: `-log=FILE` when given (appended), else the default file,
// rotated; standard error too, for whoever started it from a terminal.
LogDestination ChooseWindowLogDestination(const CommandLineOptions& options);

// Sends the log where `destination` says. Empty on success; otherwise why the file cannot
// be used, and the log stays on standard error.
std::string OpenLogDestination(const LogDestination& destination);

// For the window installer's start-up, once it holds the single-instance lock (another
// instance must not rotate this run's file away) and before any thread starts: the default
// log file, rotated, besides standard error. Empty on success, else the problem.
std::string OpenDefaultLogFile();

} // namespace App
