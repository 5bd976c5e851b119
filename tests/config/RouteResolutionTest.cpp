/*
 * Checks that ResolveRouteFor replaces each upper-case ${ROUTE} in a URL with a route chosen from
 * a system name and word size. Checks that ResolveRoute does the same for the running system.
 */
#include <gtest/gtest.h>

#include "config/RouteResolution.h"

namespace {

TEST(ResolveRoute, ReplacesEveryPlaceholderWithTheSystemsRoute)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* osName;
        bool is64;
        const wchar_t* expected;
    };
    // XP, XP- and XP+ take the xp route whatever the word size. The other names, the 64-bit one
    // included, take the plain route. Every occurrence is replaced, but the lower-case ${route} is
    // left exactly as written.
    const Case cases[] = {
        {L"http://h/soft/setup.exe", L"XP", false, L"http://h/soft/setup.exe"},
        {L"http://h/soft/${ROUTE}/setup.exe", L"10", true, L"http://h/soft/download_silent/setup.exe"},
        {L"http://h/soft/${ROUTE}/setup.exe", L"XP", false, L"http://h/soft/download_silent_xp/setup.exe"},
        {L"http://h/soft/${ROUTE}/setup.exe", L"XP-", false, L"http://h/soft/download_silent_xp/setup.exe"},
        {L"http://h/soft/${ROUTE}/setup.exe", L"XP+", true, L"http://h/soft/download_silent_xp/setup.exe"},
        // This product has no 64-bit package: 64-bit systems get the ordinary route.
        {L"http://h/soft/${ROUTE}/setup.exe", L"6.1.0-13-amd64", true, L"http://h/soft/download_silent/setup.exe"},
        {L"http://h/${ROUTE}/x/${ROUTE}", L"7", false, L"http://h/download_silent/x/download_silent"},
        {L"http://h/${route}/", L"XP", false, L"http://h/${route}/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveRouteFor(c.url, c.osName, c.is64), c.expected) << c.url;
}

TEST(ResolveRoute, UsesThisSystem)
{
    // This expects the plain route, so the test assumes the machine running it does not count as
    // XP.
    EXPECT_EQ(ResolveRoute(L"http://h/${ROUTE}/p"), L"http://h/download_silent/p");
    EXPECT_EQ(ResolveRoute(L"http://h/p"), L"http://h/p");
}

} // namespace
