#pragma once
// SIGINT, SIGTERM and SIGHUP taken as requests, not as the end: while an object lives they
// are blocked in the thread that made it and in every thread started afterwards, and the
// owner takes them when it is ready to act (end the package, clean up, then leave).

namespace platform {

class InterruptSignals {
public:
    // Make it before any other thread starts, or that thread may still be ended by them.
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // A signal that has arrived, or 0. Never waits.
    int Take();
};

// Ends this process by the signal itself, with its default action, as if it had never
// been blocked: the parent sees the signal.
[[noreturn]] void EndBySignal(int signalNumber);

} // namespace platform
