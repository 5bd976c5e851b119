/*
 * Asks NetworkManager's Connectivity property through ReadDbusProperty, naming its service, object
 * path, interface and property with the timeout, and passes the answer straight back.
 */
#include "platform/NetworkState.h"

#include "platform/DbusProperty.h"

namespace platform {

std::optional<uint32_t> QueryNetworkManagerConnectivity(int timeoutMs)
{
    return ReadDbusProperty(DbusPropertyQuery{{},
                                              "org.freedesktop.NetworkManager",
                                              "/org/freedesktop/NetworkManager",
                                              "org.freedesktop.NetworkManager",
                                              "Connectivity",
                                              timeoutMs});
}

} // namespace platform
