#pragma once
// The terminal, for the progress line of the silent mode.

namespace platform {

// True when the descriptor is a terminal.
bool IsTerminal(int fd);

// Writing to a pipe whose reader is gone fails with an error instead of ending us.
void IgnoreBrokenPipes();

} // namespace platform
