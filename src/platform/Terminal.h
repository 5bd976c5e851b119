#pragma once
// The terminal, for the progress line of the silent mode.

namespace platform {

// True when the descriptor is a terminal.
bool IsTerminal(int fd);

// The width of the terminal on the descriptor in columns; 0 when it is not a terminal or
// does not say. Asked again for each line, so a resized window is followed.
int TerminalColumns(int fd);

// Writing to a pipe whose reader is gone fails with an error instead of ending us.
void IgnoreBrokenPipes();

} // namespace platform
