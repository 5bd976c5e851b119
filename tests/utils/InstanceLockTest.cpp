#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/UserFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "utils/NamedMutex.h"

// Two installers of one user whose shells set TMPDIR differently must still exclude each
// other, or they race on one download.
TEST(InstanceLock, OneHolderWhateverTmpdirSays)
{
    testing_support::ScratchFolder firstTemp;
    testing_support::ScratchFolder secondTemp;
    testing_support::ScopedEnvironment environment;
    environment.Unset("XDG_RUNTIME_DIR");
    // A name of this test's own, so that real installers and other test runs are not in the way.
    const std::wstring name = L"InstanceLockTest_" + std::to_wstring(::getpid());

    environment.Set("TMPDIR", firstTemp.Path().string());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Utils::NamedMutex first(name);
        first.Acquire();
        const char held = first.IsHeld() ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, '1');

    environment.Set("TMPDIR", secondTemp.Path().string());
    Utils::NamedMutex second(name);
    second.Acquire();
    EXPECT_FALSE(second.IsHeld());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    second.Acquire();
    EXPECT_TRUE(second.IsHeld());
    std::filesystem::remove(platform::FindInstanceLockFolder().path /
                            ("D1A547DB89C0BC61_InstanceLockTest_" + std::to_string(::getpid()) + ".lock"));
    ::close(ready[0]);
    ::close(ready[1]);
}
