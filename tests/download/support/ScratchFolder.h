/*
 * Gives each test its own directory created by mkdtemp under the system temp directory, removed
 * with its contents when the object is destroyed. Copying is deleted, so only one object ever
 * removes a folder, and operator/ builds paths inside it. The free helpers below convert ASCII
 * strings to wide ones and read or write whole files in binary.
 */
#pragma once
// A private folder for one test (mkdtemp), removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace TestSupport {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaly-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, so path_ is taken from the edited
        // pattern only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ec;
        // The error_code overload keeps removal failures from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace TestSupport

#include <fstream>
#include <iterator>

namespace TestSupport {

// A URL or path of ASCII characters as a wide string.
inline std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& content)
{
    // An existing file is truncated first; a failed open or write goes unreported.
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

} // namespace TestSupport
