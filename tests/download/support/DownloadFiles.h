#pragma once
// The shared scratch folder and file helpers, under the names the download suites use.

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchFolder.h"

namespace TestSupport {

using ScratchFolder = testing_support::ScratchFolder;

// A URL or path of ASCII characters as a wide string.
inline std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    return testing_support::ReadFile(path);
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

} // namespace TestSupport
