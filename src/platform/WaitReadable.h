#pragma once
// Waiting, with a time limit, until a descriptor has something to read, so that a reader
// can look at other things (a child that has ended, a request to stop) in between.

namespace platform {

enum class Readiness {
    Readable, // data, end of file or an error is waiting: a read returns at once
    TimedOut,
};

// Waits at most `timeoutMs` milliseconds (0: only looks). An invalid descriptor counts
// as readable, so that the caller's read reports the error instead of waiting forever.
Readiness WaitReadable(int fd, int timeoutMs);

} // namespace platform
