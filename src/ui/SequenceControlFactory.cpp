/*
 * Builds the two animated controls by tag name for a window's builder callback; any other tag gets
 * null.
 */
#include "ui/SequenceControlFactory.h"

#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

ControlPtr CreateSequenceControl(std::wstring_view tag)
{
    if (EqualsIgnoreCase(tag, L"SequenceButton")) return MakeControl<CSequenceButtonUI>();
    if (EqualsIgnoreCase(tag, L"SequenceLabel")) return MakeControl<CSequenceLabelUI>();
    return nullptr;
}

} // namespace SkinUI
