#pragma once
// Stacks its children top to bottom. A child without a fixed height stretches only when
// it measures a height of 0; stretching children share what the others leave.
// The draggable separator (sepheight, sepimm) is not offered; such names stay custom
// attributes.

#include "uilib/ContainerUI.h"

namespace SkinUI {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetPos(RECT rc, bool invalidate = true) override;
};

} // namespace SkinUI
