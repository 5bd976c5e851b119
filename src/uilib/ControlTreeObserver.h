#pragma once
// Told by a window's manager about its control tree, for whoever mirrors the tree (the
// accessibility bus): a control is about to be freed.

namespace SkinUI {

class CControlUI;

class IControlTreeObserver {
public:
    virtual ~IControlTreeObserver() = default;
    virtual void ControlGone(CControlUI* control) = 0;
};

} // namespace SkinUI
