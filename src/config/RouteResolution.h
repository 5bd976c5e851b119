#pragma once
// The "${ROUTE}" placeholder of download URLs: which silent package fits this system.

#include <string>
#include <string_view>

inline constexpr std::wstring_view kRoutePlaceholder = L"${ROUTE}";

// Replaces every placeholder with the route for this system; a URL without one is
// returned unchanged.
std::wstring ResolveRoute(std::wstring_view url);

// The same for a given system: its version name and whether it is 64-bit.
std::wstring ResolveRouteFor(std::wstring_view url, std::wstring_view osVersionName, bool is64Bit);
