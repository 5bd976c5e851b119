#include <gtest/gtest.h>

#include "support/TestFolders.h"
#include "utils/NetworkCheck.h"

namespace {

TEST(NetworkCheck, MapsNetworkManagerConnectivity)
{
    struct Case {
        std::optional<uint32_t> connectivity;
        uint32_t state;
    };
    const Case cases[] = {
        {std::nullopt, 0}, // NetworkManager or the bus absent: "not available"
        {0, 0},            // unknown: not available either
        {1, 0x00010000},   // none: no connectivity, no flags
        {2, 0x00020020},   // portal: local network, no internet
        {3, 0x00020020},   // limited
        {4, 0x00000040},   // full: internet
        {99, 0},           // a value from a newer NetworkManager
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::NetworkStateFromConnectivity(c.connectivity), c.state) << c.connectivity.value_or(12345);
}

TEST(NetworkCheck, WithoutASystemBusTheStateIsNotAvailable)
{
    ScratchFolder scratch;
    ScopedEnvironment environment;
    environment.Set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (scratch / "no-bus-here").string());
    EXPECT_EQ(Utils::CheckNetwork(), 0u);
}

} // namespace
