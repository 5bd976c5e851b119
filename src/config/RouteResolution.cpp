/*
 * Picks the silent-package route that replaces "${ROUTE}" in a download URL from the system's
 * version name and bitness. ResolveRoute queries the running system and passes its answers to
 * ResolveRouteFor.
 */
#include "config/RouteResolution.h"

#include <algorithm>
#include <array>

#include "utils/StringUtils.h"
#include "utils/SystemVersion.h"

namespace {

constexpr int kProductNumber = 606;
// Products that have a 64-bit silent package.
constexpr std::array<int, 5> kProductsWith64BitPackage = {267, 385, 257, 335, 318};

std::wstring_view RouteFor(std::wstring_view osVersionName, bool is64Bit)
{
    // Checked first, so any name containing "XP" gets the XP route even on a 64-bit system.
    if (osVersionName.find(L"XP") != std::wstring_view::npos) return L"download_silent_xp";
    const bool has64BitPackage =
        std::ranges::find(kProductsWith64BitPackage, kProductNumber) != kProductsWith64BitPackage.end();
    return has64BitPackage && is64Bit ? L"download_silent_64" : L"download_silent";
}

} // namespace

std::wstring ResolveRouteFor(std::wstring_view url, std::wstring_view osVersionName, bool is64Bit)
{
    if (url.find(kRoutePlaceholder) == std::wstring_view::npos) return std::wstring(url);
    return Utils::ReplaceAll(std::wstring(url), kRoutePlaceholder, RouteFor(osVersionName, is64Bit));
}

std::wstring ResolveRoute(std::wstring_view url)
{
    // Returning early skips the operating-system queries for URLs without a placeholder.
    if (url.find(kRoutePlaceholder) == std::wstring_view::npos) return std::wstring(url);
    std::wstring family;
    std::wstring name;
    Utils::GetOsVersionName(family, name);
    return ResolveRouteFor(url, name, Utils::Is64BitSystem());
}
