#pragma once
// The package fixture program as a download: its bytes padded past the downloaders' floor
// of 1 MiB (the padding after the program does not change what it does). Needs
// TESSALY_PACKAGE_FIXTURE, the fixture's path, defined by the suite.

#include <algorithm>
#include <string>

#include "support/ScratchFolder.h"

namespace testing_support {

inline std::string FixturePackageBytes()
{
    std::string bytes = ReadFile(TESSALY_PACKAGE_FIXTURE);
    bytes.resize(std::max<size_t>(bytes.size(), 2 << 20), '\0');
    return bytes;
}

} // namespace testing_support
