// Whether the bridge starts: only when assistive technology listens, decided from the
// environment first and from the session's accessibility status only when it must be asked.

#include <gtest/gtest.h>

#include "platform/accessibility/Bridge.h"
#include "platform/window/WindowSystem.h"
#include "support/ScopedEnvironment.h"

namespace {

namespace a11y = platform::accessibility;

TEST(BridgeStartTest, ListensOnlyWhenTheEnvironmentOrTheSessionSaysSo)
{
    const struct {
        const char* what;
        a11y::StartOptions options;
        bool listens;
    } cases[] = {
        {"nothing named", {false, false, "", "x"}, false},
        {"a bus named for us", {false, true, "", "x"}, true},
        {"a bus named but NO_AT_BRIDGE=1", {true, true, "", "x"}, false},
        // No bus at that address: nobody to switch the status on.
        {"a session bus that is not there", {false, false, "unix:path=/nonexistent/bus", "x"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(a11y::AssistiveTechnologyListens(c.options), c.listens) << c.what;
}

TEST(BridgeStartTest, OptionsComeFromTheEnvironment)
{
    testing_support::ScopedEnvironment environment;
    environment.Set("NO_AT_BRIDGE", "1");
    environment.Set("AT_SPI_BUS_ADDRESS", "unix:path=/x");
    a11y::StartOptions options = a11y::OptionsFromEnvironment("app");
    EXPECT_TRUE(options.disabled);
    EXPECT_TRUE(options.busNamed);
    EXPECT_EQ(options.applicationName, "app");
    environment.Set("NO_AT_BRIDGE", "0");
    environment.Unset("AT_SPI_BUS_ADDRESS");
    options = a11y::OptionsFromEnvironment("app");
    EXPECT_FALSE(options.disabled);
    EXPECT_FALSE(options.busNamed);
}

TEST(BridgeStartTest, NobodyListeningLeavesTheWindowSystemWithoutABridge)
{
    auto opened = platform::WindowSystem::Open();
    if (!opened.system) GTEST_SKIP() << opened.error;
    const a11y::StartResult result = a11y::Start(*opened.system, a11y::StartOptions{true, true, "", "x"});
    EXPECT_EQ(result.bridge, nullptr);
    EXPECT_EQ(result.reason, "NO_AT_BRIDGE=1");
    EXPECT_EQ(opened.system->GetAccessibility(), nullptr);
}

} // namespace
