#pragma once
// The network state as NetworkManager sees it, asked over the system D-Bus.

#include <cstdint>
#include <optional>

namespace platform {

// NetworkManager's connectivity values.
enum class NmConnectivity : uint32_t { Unknown = 0, None = 1, Portal = 2, Limited = 3, Full = 4 };

inline constexpr int kNetworkQueryTimeoutMs = 1500;

// NetworkManager's "Connectivity" property; nothing when the system bus or
// NetworkManager is absent or does not answer within `timeoutMs`. NetworkManager is
// not started for the question.
std::optional<uint32_t> QueryNetworkManagerConnectivity(int timeoutMs = kNetworkQueryTimeoutMs);

} // namespace platform
