/*
 * Turns NetworkManager's connectivity answer into the packed state of the header and logs the two
 * failure cases.
 */
#include "utils/NetworkCheck.h"

#include "platform/NetworkState.h"
#include "utils/Log.h"

namespace Utils {

uint32_t NetworkStateFromConnectivity(std::optional<uint32_t> nmConnectivity)
{
    using platform::NmConnectivity;
    // An absent answer is read as 0; a value matching no case, Unknown included, reaches the final
    // return of 0.
    switch (static_cast<NmConnectivity>(nmConnectivity.value_or(0))) {
    case NmConnectivity::None: return kNetworkNoConnectivity << 16;
    case NmConnectivity::Portal:
    // Example: Limited gives 2 << 16 | 0x20 = 0x20020.
    case NmConnectivity::Limited: return kNetworkNoInternet << 16 | kConnectivityIpv4LocalNetwork;
    case NmConnectivity::Full: return kConnectivityIpv4Internet;
    case NmConnectivity::Unknown: break;
    }
    return 0;
}

uint32_t CheckNetwork()
{
    const uint32_t state = NetworkStateFromConnectivity(platform::QueryNetworkManagerConnectivity());
    const uint32_t flags = state & 0xFFFF;
    if (state >> 16 == kNetworkNoConnectivity) LOG_LINE(L"GetConnectivity %d", flags);
    if (state >> 16 == kNetworkNoInternet) LOG_LINE(L"get_IsConnectedToInternet:%d", 0);
    return state;
}

} // namespace Utils
