#pragma once
// The animated controls are not among the framework's own tags; a window that shows them
// builds them from its builder callback with this.

#include <string_view>

#include "uilib/ControlUI.h"

namespace SkinUI {

// "SequenceLabel" and "SequenceButton" in any letter case; null for any other tag.
ControlPtr CreateSequenceControl(std::wstring_view tag);

} // namespace SkinUI
