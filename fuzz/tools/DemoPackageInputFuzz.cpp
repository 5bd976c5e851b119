// What the demo package and its uninstaller read from outside: their arguments and the
// manifest of an installation, which decides what the uninstaller deletes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "InstallManifest.h"
#include "PackageArguments.h"
#include "ServerOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto manifest = DemoPackage::ParseManifest(text)) {
        // What was accepted must read back the same, and never name a way out.
        const auto again = DemoPackage::ParseManifest(DemoPackage::FormatManifest(*manifest));
        if (!again || again->files != manifest->files || again->entries != manifest->entries) __builtin_trap();
        for (const auto& file : manifest->files) {
            if (file.empty() || file.front() == '/') __builtin_trap();
            for (const auto& part : std::filesystem::path(file))
                if (part == "..") __builtin_trap();
        }
    }
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    DemoPackage::ParsePackageArguments(arguments);
    DemoPackage::ParseUninstallDirectory(arguments);
    DemoServer::ParseServerOptions(arguments);
    return 0;
}
