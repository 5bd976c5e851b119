#pragma once
// The tag table: a new control for each tag the framework knows (names compared
// case-insensitively); null for any other tag.

#include <string_view>

namespace SkinUI {

class CControlUI;

CControlUI* CreateControlForTag(std::wstring_view tag);

} // namespace SkinUI
