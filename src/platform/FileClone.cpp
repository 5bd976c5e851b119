/*
 * CloneFile opens the source without following links and requires a regular file. It creates the
 * target through CreateNewFile, tries a FICLONE reflink and falls back to copying bytes, and
 * unlinks the target on any later failure. SyncFileSystem flushes a whole file system with syncfs.
 */
#include "platform/FileClone.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/NewFile.h"

namespace platform {
namespace {

std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

} // namespace

bool CloneFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)
{
    // With O_NOFOLLOW, a symbolic link at `from` fails to open.
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!source || ::fstat(source.Get(), &info) != 0) {
        error = LastError();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // The mask keeps permission, setuid, setgid and sticky bits and drops the file-type bits.
    FileDescriptor target = CreateNewFile(to, info.st_mode & 07777, error);
    if (!target) return false;
    // A file system without reflinks (or two of them) says so; the bytes are copied then.
    const bool cloned = ::ioctl(target.Get(), FICLONE, source.Get()) == 0;
    // Release hands close to this check, so a write error reported at close also fails the copy
    // and the descriptor is not closed twice.
    if ((!cloned && !CopyRemainingBytes(source.Get(), target.Get(), error)) || ::close(target.Release()) != 0) {
        // An error already set by the byte copy is kept.
        if (!error) error = LastError();
        ::unlink(to.c_str());
        return false;
    }
    error.clear();
    return true;
}

bool SyncFileSystem(const std::filesystem::path& path, std::error_code& error)
{
    // O_DIRECTORY requires `path` to be a directory.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    if (!fd || ::syncfs(fd.Get()) != 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

} // namespace platform
