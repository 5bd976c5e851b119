/*
 * Drives GLib's default main context one cycle at a time from the window thread. Arm prepares and
 * queries the context and hands its descriptors to a helper thread. The helper polls them together
 * with an interrupt pipe, stores the results when one is ready, and calls the wake callback.
 * RunDue then checks and dispatches the context and arms the next cycle. The threads share the
 * watched set, a generation counter and the ready flag under one mutex, and each new generation
 * makes the helper leave its current poll for the new set.
 */
#include "platform/accessibility/GlibLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/Clock.h"

namespace platform::accessibility {
namespace {

// Both ends are non-blocking, so Poke never stalls the window thread and Drain stops once the pipe
// is empty; failure throws std::system_error out of the constructor.
PipeEnds NonBlockingPipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    return PipeEnds{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

void Poke(int fd)
{
    const char byte = 1;
    // A full pipe already wakes the helper.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

void Drain(int fd)
{
    char buffer[64];
    while (read(fd, buffer, sizeof buffer) > 0) {}
}

} // namespace

GlibLoop::GlibLoop(std::function<void()> wake, std::function<void()> afterDispatch)
    : context_(g_main_context_default()),
      wake_(std::move(wake)),
      afterDispatch_(std::move(afterDispatch))
{
    acquired_ = g_main_context_acquire(context_);
    PipeEnds ends = NonBlockingPipe();
    interruptRead_ = std::move(ends.read);
    interruptWrite_ = std::move(ends.write);
    watcher_ = std::thread([this] { Watch(); });
}

GlibLoop::~GlibLoop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // stop_ is set under the mutex before the poke, so the helper sees it whether it is waiting on
    // the condition or blocked in poll.
    changed_.notify_one();
    Poke(interruptWrite_.Get());
    watcher_.join();
    // A prepared cycle is completed so that the context is left as it was found.
    if (armed_) g_main_context_check(context_, maxPriority_, fds_.data(), static_cast<gint>(fds_.size()));
    if (acquired_) g_main_context_release(context_);
}

int GlibLoop::RunDue()
{
    // -1 means no deadline; a call made from inside check or dispatch does nothing, since that
    // cycle is not finished.
    if (!acquired_ || inTurn_) return -1;
    if (!armed_) Arm();
    uint64_t now = MonotonicMs();
    // Not ready and not yet due: the result is the wait left, e.g. due at 10250 and now 10100
    // gives 150.
    if (!ready_.load() && (dueAt_ == 0 || now < dueAt_)) return dueAt_ == 0 ? -1 : static_cast<int>(dueAt_ - now);
    Finish();
    // The work queued while the context ran may open a nested loop, which turns the
    // context again: the cycle is complete before it starts.
    afterDispatch_();
    if (!armed_) Arm();
    now = MonotonicMs();
    if (ready_.load()) return 0;
    return dueAt_ == 0 ? -1 : static_cast<int>(dueAt_ > now ? dueAt_ - now : 0);
}

void GlibLoop::Arm()
{
    const bool readyNow = g_main_context_prepare(context_, &maxPriority_);
    gint timeout = -1;
    gint count = static_cast<gint>(std::max<size_t>(fds_.size(), 8));
    for (;;) {
        fds_.resize(static_cast<size_t>(count));
        // The query returns how many descriptors it needs; when that exceeds the buffer, the
        // buffer grows to that count and the query is repeated.
        const gint needed = g_main_context_query(context_, maxPriority_, &timeout, fds_.data(), count);
        if (needed <= count) {
            fds_.resize(static_cast<size_t>(needed));
            break;
        }
        count = needed;
    }
    const uint64_t now = MonotonicMs();
    // A source already ready or a zero timeout makes the cycle due now; a negative timeout leaves
    // 0 for no deadline, and e.g. 250 at now 10000 gives 10250.
    dueAt_ = readyNow || timeout == 0 ? now : timeout < 0 ? 0 : now + static_cast<uint64_t>(timeout);
    {
        std::lock_guard lock(mutex_);
        watched_ = fds_;
        // The new generation makes the helper drop the set it polls; clearing ready_ discards
        // results from the old set.
        ++generation_;
        ready_ = false;
    }
    changed_.notify_one();
    Poke(interruptWrite_.Get());
    armed_ = true;
}

void GlibLoop::Finish()
{
    {
        std::lock_guard lock(mutex_);
        // Results are taken only if the helper marked this set ready; otherwise every revents is
        // zeroed, as if the poll had found nothing.
        const bool polled = ready_.load() && watched_.size() == fds_.size();
        for (size_t i = 0; i < fds_.size(); ++i) fds_[i].revents = polled ? watched_[i].revents : 0;
    }
    armed_ = false;
    inTurn_ = true;
    if (g_main_context_check(context_, maxPriority_, fds_.data(), static_cast<gint>(fds_.size())))
        g_main_context_dispatch(context_);
    inTurn_ = false;
}

void GlibLoop::Watch()
{
    for (;;) {
        std::vector<pollfd> polled;
        uint64_t seen = 0;
        {
            std::unique_lock lock(mutex_);
            // A generation that has woken the loop is not polled again until Arm makes a new one,
            // so a descriptor that stays readable does not spin the helper.
            changed_.wait(lock, [this] { return stop_ || generation_ != polledGeneration_; });
            if (stop_) return;
            seen = generation_;
            for (const GPollFD& fd : watched_) polled.push_back(pollfd{fd.fd, static_cast<short>(fd.events), 0});
        }
        polled.push_back(pollfd{interruptRead_.Get(), POLLIN, 0});
        for (;;) {
            for (pollfd& fd : polled) fd.revents = 0;
            if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) return;
            if (polled.back().revents) Drain(interruptRead_.Get());
            std::unique_lock lock(mutex_);
            if (stop_) return;
            if (generation_ != seen) break;
            const bool any = std::any_of(polled.begin(), polled.end() - 1, [](const pollfd& fd) { return fd.revents; });
            // Woken only by the interrupt or a signal: poll the same set again.
            if (!any) continue;
            // The generation is unchanged, so watched_ still matches polled index for index.
            for (size_t i = 0; i + 1 < polled.size(); ++i)
                watched_[i].revents = static_cast<gushort>(polled[i].revents);
            ready_ = true;
            polledGeneration_ = seen;
            lock.unlock();
            wake_();
            break;
        }
    }
}

} // namespace platform::accessibility
