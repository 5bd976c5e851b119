/*
 * Checks that the version helpers report Linux with the kernel release from uname, and that
 * IsMachine64Bit accepts only exact, case-sensitive machine names.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include "utils/StringUtils.h"
#include "utils/SystemVersion.h"

namespace {

TEST(SystemVersion, NamesTheKernel)
{
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    // Both outputs start as junk, so the test shows that each one is overwritten.
    std::wstring family = L"junk";
    std::wstring name = L"junk";
    Utils::GetOsVersionName(family, name);
    EXPECT_EQ(family, L"Linux");
    EXPECT_EQ(name, Utils::MultiByteToWide(names.release, Utils::CP_UTF8));
    EXPECT_EQ(Utils::Is64BitSystem(), Utils::IsMachine64Bit(names.machine));
}

TEST(SystemVersion, KnowsWhichMachinesAre64Bit)
{
    for (const char* machine : {"x86_64", "aarch64", "ppc64le", "s390x", "riscv64"})
        EXPECT_TRUE(Utils::IsMachine64Bit(machine)) << machine;
    for (const char* machine : {"i686", "i386", "armv7l", "", "x86_64 ", "X86_64"})
        EXPECT_FALSE(Utils::IsMachine64Bit(machine)) << machine;
}

} // namespace
