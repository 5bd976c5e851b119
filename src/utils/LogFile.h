#pragma once
// The diagnostic log written to a file besides (or instead of) standard error: a window
// started from the desktop has no terminal, and the log must go somewhere a user can find
// and send. The file is appended to and created private (0600); rotation keeps the last
// runs apart: PATH is this run, PATH.1 the one before, and so on.

#include <filesystem>
#include <string>

namespace Utils {

// Moves PATH.(keep - 2) to PATH.(keep - 1), ..., PATH.1 to PATH.2 and PATH to PATH.1, so
// that PATH starts afresh and `keep` runs remain; the oldest falls away. Missing files are
// passed over.
void RotateLogFiles(const std::filesystem::path& path, int keep);

// Every later log line also goes to `path` (its folder is created, private, when missing).
// Empty on success; otherwise why the file cannot be used, in one line.
std::string StartLogFile(const std::filesystem::path& path);

// Whether log lines also go to standard error (they do unless told otherwise).
void LogToStandardError(bool enabled);

} // namespace Utils
