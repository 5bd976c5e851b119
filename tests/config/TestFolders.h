/*
 * ScratchFolder makes a private temporary folder through mkdtemp and deletes it with its contents
 * when destroyed. ScopedEnvironment saves a variable's earlier value, or its absence, before each
 * Set or Unset, and replays the saved values backwards when destroyed. Both classes are
 * non-copyable, so only one object ever cleans up. The two free functions write and read a file's
 * bytes unchanged.
 */
#pragma once
// Scratch folders and environment variables for tests that touch files: each test gets
// its own folder, removed afterwards, and every variable it sets is restored.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the trailing XXXXXX in the buffer, so after the call the string holds
        // the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaly-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // Owner permissions are added back first, so remove_all still works if a test made the
        // folder unreadable or read-only. The error_code overloads keep the destructor from
        // throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        // Going back to front matters when a name was saved twice. For example, Set("X", a) then
        // Set("X", b) saves the original and then a; restoring a first and the original last
        // leaves X as it was before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name)
    {
        Save(name);
        ::unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name)
    {
        const char* old = std::getenv(name.c_str());
        // nullopt marks a variable that did not exist, so the destructor unsets it instead of
        // setting it to an empty string.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline void WriteTextFile(const std::filesystem::path& file, const std::string& bytes)
{
    // Binary mode and trunc write the bytes exactly and replace any earlier content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadTextFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
