#pragma once
// The diagnostic channel: a whole line goes to standard error in one write, so that lines
// of different threads and processes never interleave within a line. A log file may be
// given besides, which receives every line the same way; standard error may be left out
// when a terminal shows something else there.

#include <string_view>

#include "platform/FileDescriptor.h"

namespace platform {

void WriteDebugLine(std::string_view utf8Line);

// Every later line also goes to `file` (invalid: no file). Set at start-up, before other
// threads write; the file stays open until the process ends or another replaces it.
void SetDebugLogFile(FileDescriptor file);
// Whether lines go to standard error (they do unless told otherwise).
void SetDebugLinesToStandardError(bool enabled);
bool HasDebugLogFile();

} // namespace platform
