/*
 * Reports the kernel's system name and release as wide text and decides from its machine name
 * whether it is 64-bit.
 */
#include "utils/SystemVersion.h"

#include "platform/SystemIdentity.h"
#include "utils/StringUtils.h"

namespace Utils {

void GetOsVersionName(std::wstring& family, std::wstring& name)
{
    // Cleared first, so a failed query leaves both empty rather than stale.
    family.clear();
    name.clear();
    const auto identity = platform::QueryKernelIdentity();
    if (!identity) return;
    family = MultiByteToWide(identity->system, CP_UTF8);
    name = MultiByteToWide(identity->release, CP_UTF8);
}

bool Is64BitSystem()
{
    // The kernel is asked again on each call; a failed query gives false.
    const auto identity = platform::QueryKernelIdentity();
    return identity && IsMachine64Bit(identity->machine);
}

bool IsMachine64Bit(std::string_view machine)
{
    // Matching is exact and case-sensitive: "i686" or "X86_64" gives false.
    static constexpr std::string_view k64BitMachines[] = {"x86_64",  "aarch64", "aarch64_be",  "arm64",   "ppc64",
                                                          "ppc64le", "s390x",   "riscv64",     "mips64",  "sparc64",
                                                          "ia64",    "alpha",   "loongarch64", "parisc64"};
    for (std::string_view known : k64BitMachines)
        if (machine == known) return true;
    return false;
}

} // namespace Utils
