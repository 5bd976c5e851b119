#pragma once
// Places its children left to right. Every child without a fixed width stretches;
// stretching children share what the others leave.
// The draggable separator (sepwidth, sepimm) is not offered; such names stay custom
// attributes.

#include "uilib/ContainerUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetPos(RECT rc, bool invalidate = true) override;
};

} // namespace SkinUI
