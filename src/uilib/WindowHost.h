#pragma once
// What a manager needs from the native window it is bound to. The interactive window
// layer implements it over a real window; HeadlessWindow stands in without a display.

#include "uilib/UIDefs.h"

namespace SkinUI {

class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    virtual SIZE GetClientSize() const = 0;
    // Resizes the client area without moving, activating or changing the Z order.
    virtual void ResizeClient(int cx, int cy) = 0;
    // A part of the client area needs painting.
    virtual void InvalidateRect(const RECT& rc) = 0;
};

// A window that exists only as a size: for painting into a canvas without a display.
class HeadlessWindow : public IWindowHost {
public:
    HeadlessWindow(int cx, int cy) : size_{cx, cy} {}
    SIZE GetClientSize() const override { return size_; }
    void ResizeClient(int cx, int cy) override { size_ = SIZE{cx, cy}; }
    void InvalidateRect(const RECT&) override {}

private:
    SIZE size_;
};

} // namespace SkinUI
