#pragma once
// The tag table: a new control for each tag the framework knows (names compared
// case-insensitively); null for any other tag.

#include <string_view>

#include "uilib/ControlUI.h"

namespace SkinUI {

ControlPtr CreateControlForTag(std::wstring_view tag);

} // namespace SkinUI
