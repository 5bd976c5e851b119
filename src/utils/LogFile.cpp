/*
 * Sends log lines to a private file that is appended to, and rotates earlier runs' files into
 * numbered copies.
 */
#include "utils/LogFile.h"

#include <system_error>

#include "platform/DebugOutput.h"
#include "platform/NewFile.h"

namespace Utils {

namespace fs = std::filesystem;

namespace {

fs::path Numbered(const fs::path& path, int number)
{
    // Number 0 is the bare path; other numbers add ".N".
    return number == 0 ? path : fs::path(path.string() + "." + std::to_string(number));
}

} // namespace

void RotateLogFiles(const fs::path& path, int keep)
{
    std::error_code ec;
    if (keep <= 1) {
        fs::remove(path, ec);
        return;
    }
    // Moves the highest numbers first, so each rename goes into a slot whose file has already
    // moved on. With keep 3, PATH.1 becomes PATH.2, then PATH becomes PATH.1.
    for (int number = keep - 2; number >= 0; --number) {
        const fs::path from = Numbered(path, number);
        // is_symlink also catches a link whose target is missing, which exists reports as absent.
        if (fs::is_symlink(from, ec) || fs::exists(from, ec)) fs::rename(from, Numbered(path, number + 1), ec);
    }
}

std::string StartLogFile(const fs::path& path)
{
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        // The folder is made owner-only only when this call created it without error. Errors here
        // are not reported; the open below reports its own.
        if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    platform::FileDescriptor file = platform::OpenPrivateAppendFile(path, ec);
    if (!file) return "the log file " + path.string() + " cannot be opened: " + ec.message();
    platform::SetDebugLogFile(std::move(file));
    return {};
}

void LogToStandardError(bool enabled)
{
    platform::SetDebugLinesToStandardError(enabled);
}

} // namespace Utils
