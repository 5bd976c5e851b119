#pragma once
// Work of another event loop that has to run on the window thread (a library's own main
// context, say). The window loop gives it a turn before it takes each message and never
// sleeps past the moment the source says it is due; a source woken by something it waits
// on from another thread calls the waker the window system hands out.

namespace platform {

class LoopSource {
public:
    virtual ~LoopSource() = default;
    // Runs what is due now; returns the milliseconds until the source wants its next turn
    // without being woken (-1: only when woken).
    virtual int RunDue() = 0;
};

} // namespace platform
