#pragma once
// Is there a network, and does it reach the internet?

#include <cstdint>
#include <optional>

namespace Utils {

// The network state: the low 16 bits hold connectivity flags (0: disconnected), the high
// 16 bits 0 for "internet reachable or the state is not available", 1 for "no
// connectivity at all", 2 for "connectivity without internet".
inline constexpr uint32_t kNetworkNoConnectivity = 1;
inline constexpr uint32_t kNetworkNoInternet = 2;

// The connectivity flags of the low part.
inline constexpr uint32_t kConnectivityIpv4LocalNetwork = 0x20;
inline constexpr uint32_t kConnectivityIpv4Internet = 0x40;

// The state for a NetworkManager connectivity value; an unknown value or no value at all
// (NetworkManager absent) gives 0, "not available".
uint32_t NetworkStateFromConnectivity(std::optional<uint32_t> nmConnectivity);

// Asks NetworkManager; returns within a short time even when the system bus is stuck.
uint32_t CheckNetwork();

} // namespace Utils
