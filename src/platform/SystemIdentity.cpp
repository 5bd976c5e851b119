/*
 * Asks uname for the kernel's name, release and machine type, copied into strings.
 */
#include "platform/SystemIdentity.h"

#include <sys/utsname.h>

namespace platform {

std::optional<KernelIdentity> QueryKernelIdentity()
{
    struct utsname names {};
    if (::uname(&names) != 0) return std::nullopt;
    return KernelIdentity{names.sysname, names.release, names.machine};
}

} // namespace platform
