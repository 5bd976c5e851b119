#pragma once
// The user's proxy settings for one URL, as the desktop and the environment give them
// (variables, desktop settings, PAC scripts and WPAD), through libproxy.

#include <string>

namespace Download {

// The first proxy to use for `url` ("http://host:port", "socks5://..."); empty when the
// settings say to go direct or name nothing usable.
std::string SystemProxyFor(const std::string& url);

} // namespace Download
