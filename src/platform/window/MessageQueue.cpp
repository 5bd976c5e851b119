/*
 * Holds posted messages under one mutex and calls the wake callback only on the first Post after
 * Take has found the queue empty. A burst of posts therefore costs one wake. Close clears the
 * queue and drops the callback, and MessagePoster stamps each message with the tick count.
 */
#include "platform/window/MessageQueue.h"

#include "platform/Clock.h"

namespace platform {

MessageQueue::MessageQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

bool MessageQueue::Post(const Message& message)
{
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    messages_.push_back(message);
    // wakePending_ stays set while messages wait, so later posts skip the wake until Take drains
    // the queue.
    if (!wakePending_) {
        wakePending_ = true;
        if (wake_) wake_();
    }
    return true;
}

bool MessageQueue::Take(Message& out)
{
    std::lock_guard lock(mutex_);
    if (messages_.empty()) {
        // The loop looks again before it sleeps, so the next Post must wake it.
        wakePending_ = false;
        return false;
    }
    out = messages_.front();
    messages_.pop_front();
    return true;
}

bool MessageQueue::Empty() const
{
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

void MessageQueue::Close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    messages_.clear();
    wake_ = nullptr;
}

bool MessagePoster::Post(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) const
{
    if (!queue_) return false;
    return queue_->Post(Message{window, message, wParam, lParam, TickCountMs()});
}

} // namespace platform
