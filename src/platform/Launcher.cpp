#include "platform/Launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <utility>

#include "platform/Process.h"

namespace platform {

bool OpenUrl(const std::string& url)
{
    return SpawnDetached({"xdg-open", url});
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                  const std::string& workingDirectory, std::function<void(const DetachedExit&)> ended)
{
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return SpawnDetached(argv, workingDirectory, std::move(ended));
}

bool IsAddress(const std::string& target)
{
    // A scheme is a letter followed by letters, digits, '+', '-' or '.', then ':'; one
    // letter before the colon would be a drive, which this machine does not have anyway.
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool OpenTarget(const std::string& target, const std::string& workingDirectory)
{
    if (IsAddress(target)) return OpenUrl(target);
    struct stat st {};
    if (target.empty() || ::stat(target.c_str(), &st) != 0) return false;
    // A bare name would be looked up on PATH; a file of ours is meant, so it gets a path.
    const std::string path = target.find('/') == std::string::npos ? "./" + target : target;
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) return StartProgram(path, {}, workingDirectory);
    return OpenUrl(path);
}

} // namespace platform
