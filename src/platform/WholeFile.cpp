/*
 * Reads a whole regular file under a size limit. It replaces a file by writing a hidden temporary
 * file beside it, syncing that file, renaming it over the target and then syncing the folder. A
 * symbolic link is resolved before writing, so that the rename replaces the file the link names
 * and the link itself stays.
 */
#include "platform/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace platform {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The file a write lands in: a symbolic link is followed, so that the link stays.
std::filesystem::path WriteTarget(const std::filesystem::path& file)
{
    std::error_code ec;
    // A path that does not exist or cannot be examined is not a symlink here, so it is used as
    // given.
    if (!std::filesystem::is_symlink(file, ec)) return file;
    auto target = std::filesystem::canonical(file, ec);
    // A link that cannot be resolved, such as a dangling link, gives an empty path, which the
    // writer refuses.
    return ec ? std::filesystem::path() : target;
}

void SyncFolder(const std::filesystem::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Syncing the folder makes the rename itself durable. A folder that cannot be opened is
    // skipped, and the result is not checked.
    if (fd) ::fsync(fd.Get());
}

} // namespace

FileContents ReadWholeFile(const std::filesystem::path& file, uintmax_t maxBytes)
{
    // Non-blocking, so that a FIFO planted as a settings file cannot stall the reader; it
    // is refused below as not regular.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // Only ENOENT counts as Missing; any other open error, such as a permission error, is Failed.
    if (!fd) return {errno == ENOENT ? FileContents::Status::Missing : FileContents::Status::Failed, {}};
    struct stat st {};
    // An empty braced return yields the default status, Failed. The size is checked before
    // anything is read.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uintmax_t>(st.st_size) > maxBytes) return {};
    FileContents result{FileContents::Status::Ok, {}};
    char buffer[65536];
    for (;;) {
        const long n = ReadSome(fd.Get(), buffer, sizeof buffer);
        if (n < 0) return {};
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<size_t>(n));
        // The limit is checked again while reading, because the file can grow after fstat.
        if (result.bytes.size() > maxBytes) return {}; // grew while we read it
    }
    return result;
}

bool WriteWholeFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned newFileMode)
{
    const std::filesystem::path target = WriteTarget(file);
    if (target.empty() || !target.has_filename()) return false;
    // Only the permission bits of the requested mode are kept for a new file.
    mode_t mode = static_cast<mode_t>(newFileMode & 07777);
    if (struct stat st{}; ::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        // An existing file keeps its own permission bits, and a target that is not a regular file
        // is refused.
        mode = st.st_mode & 07777;
    }

    const std::filesystem::path folder = FolderOf(target);
    std::string hidden = ".";
    // For example, a target named settings.ini gets ".settings.ini.XXXXXX", whose X's mkostemp
    // replaces. Because the temporary file is in the same folder, the rename stays on one
    // filesystem.
    hidden.append(target.filename().string()).append(".XXXXXX");
    std::string temporary = (folder / hidden).string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) return false;
    const bool written =
        ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), bytes.data(), bytes.size()) && ::fsync(fd.Get()) == 0;
    // Release hands over the descriptor so that the result of close can be checked, since close
    // can report a write error.
    const bool closed = ::close(fd.Release()) == 0;
    // On any failure the temporary file is removed, and the target has not been touched.
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace platform
