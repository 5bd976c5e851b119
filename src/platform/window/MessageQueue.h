#pragma once
// The queue of posted messages of the window thread. Any thread appends; only the window
// thread takes. Appending never waits for the window thread: it takes a short lock, and
// the first message after the queue ran dry wakes the loop once.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/window/WindowMessages.h"

namespace platform {

class MessageQueue {
public:
    // `wake` is called (with the lock held, so never after Close) when the window thread
    // may be asleep and has something to take.
    explicit MessageQueue(std::function<void()> wake);

    // False once the queue is closed: the loop is gone and the message would never arrive.
    bool Post(const Message& message);
    // The oldest message, or false when there is none. Window thread only.
    bool Take(Message& out);
    bool Empty() const;
    // After this every Post fails and `wake` is never called again.
    void Close();

private:
    mutable std::mutex mutex_;
    std::deque<Message> messages_;
    std::function<void()> wake_;
    bool wakePending_ = false;
    bool closed_ = false;
};

// What a worker thread keeps to reach windows: cheap to copy, valid after the window
// system is gone (posting then fails instead of touching freed memory).
class MessagePoster {
public:
    MessagePoster() = default;
    explicit MessagePoster(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

    // Queues the message for the window; false when the loop has ended. A message for a
    // window destroyed before it is taken is dropped on the window thread.
    bool Post(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) const;

private:
    std::shared_ptr<MessageQueue> queue_;
};

} // namespace platform
