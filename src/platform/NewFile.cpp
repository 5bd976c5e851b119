/*
 * Creates and copies files with open flags that refuse an existing file and a symbolic link.
 * CreateNewFile opens with O_EXCL and O_NOFOLLOW, then sets the mode explicitly. CopyToNewFile
 * unlinks whatever is at the target, creates it through CreateNewFile and copies the bytes in,
 * removing it again on any failure.
 */
#include "platform/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

} // namespace

FileDescriptor CreateNewFile(const std::filesystem::path& path, unsigned mode, std::error_code& error)
{
    // Masking with 07777 keeps only the permission, setuid, setgid and sticky bits: 0100755
    // becomes 0755.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777));
    if (!fd) {
        error = LastError();
        return fd;
    }
    // The umask may have taken bits the caller asked for (an executable's x bits).
    if (::fchmod(fd.Get(), mode & 07777) != 0) {
        error = LastError();
        ::unlink(path.c_str());
        return FileDescriptor();
    }
    error.clear();
    return fd;
}

FileDescriptor OpenPrivateAppendFile(const std::filesystem::path& path, std::error_code& error)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) error = LastError();
    return fd;
}

bool CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to, unsigned mode,
                   std::error_code& error)
{
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        error = LastError();
        return false;
    }
    // unlink removes a link itself, not what it names.
    if (::unlink(to.c_str()) != 0 && errno != ENOENT) {
        error = LastError();
        return false;
    }
    FileDescriptor target = CreateNewFile(to, mode, error);
    if (!target) return false;
    if (!CopyRemainingBytes(source.Get(), target.Get(), error) || ::close(target.Release()) != 0) {
        // CreateNewFile left error clear, so a failed close is reported from errno; an error the
        // copy already set is kept.
        if (!error) error = LastError();
        ::unlink(to.c_str());
        return false;
    }
    error.clear();
    return true;
}

} // namespace platform
