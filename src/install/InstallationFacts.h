#pragma once
// What the package tells about itself while it installs (the information events), kept
// for the records and the finish.

#include <cstdint>
#include <string>

namespace Install {

// The package's StartupStyle.
inline constexpr int kNonStartup = 0;
inline constexpr int kAutoStartup = 1;
inline constexpr int kUserStartup = 2;

struct InstallationFacts {
    // The package's "InstPath=", else the chosen install directory.
    std::wstring installPath;
    std::wstring productExePath;
    // The package's "UninstEp=", else empty.
    std::wstring uninstallerPath;
    std::wstring startUrl;
    int startupStyle = kNonStartup;
    // Milliseconds until the finished window comes to the front, and until it closes.
    uint32_t topShowDelay = 3000;
    uint32_t closeDelay = 4294967295u;

    // Takes an information event; false for any other event (and for a message, which is
    // the face's to show).
    bool Take(int32_t code, double value, const std::wstring& text);
};

} // namespace Install
