#pragma once
// A label whose background steps through numbered frame images on its control timer; the
// installer's progress page loops one this way.

#include "ui/SequenceControl.h"
#include "uilib/LabelUI.h"

namespace SkinUI {

class CSequenceLabelUI : public CSequenceControl<CLabelUI> {
public:
    CSequenceLabelUI() : CSequenceControl(false, 30) {}

    std::wstring_view GetClass() const override { return L"SequenceLabel"; }
    void* GetInterface(std::wstring_view name) override
    {
        return name == L"SequenceLabel" ? this : CLabelUI::GetInterface(name);
    }
};

} // namespace SkinUI
