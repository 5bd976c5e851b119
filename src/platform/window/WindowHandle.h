#pragma once
// An opaque, copyable name for a window. A slot index plus the generation the slot had when
// the window was made: once the window is destroyed the slot's generation moves on, so a
// handle kept by a late caller (a posted message, a worker's callback) is recognised as
// stale instead of reaching a window that reused the slot.

#include <cstdint>

namespace platform {

class WindowHandle {
public:
    WindowHandle() = default;
    WindowHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

    bool IsNull() const { return generation_ == 0; }
    explicit operator bool() const { return !IsNull(); }
    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }

    // The handle as one number, for message parameters that carry a window (WM_SETFOCUS ...).
    uint64_t Value() const { return (static_cast<uint64_t>(generation_) << 32) | slot_; }
    static WindowHandle FromValue(uint64_t value)
    {
        return WindowHandle(static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32));
    }

    bool operator==(const WindowHandle&) const = default;

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0; // 0 never names a window
};

} // namespace platform
