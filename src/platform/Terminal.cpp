/*
 * Thin wrappers over isatty, the TIOCGWINSZ ioctl and SIGPIPE; a failed width query gives 0
 * columns.
 */
#include "platform/Terminal.h"

#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

bool IsTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

int TerminalColumns(int fd)
{
    winsize size{};
    if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
