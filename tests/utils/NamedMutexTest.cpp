/*
 * Checks the named mutex across and within processes. A name can be held by one holder at a time,
 * and Acquire does not wait but leaves IsHeld false when the name is taken. A holder killed
 * without cleanup frees the name. RuntimeFolder points XDG_RUNTIME_DIR at a scratch folder, where
 * the lock files are found.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "utils/NamedMutex.h"

namespace {

// Points the private runtime folder at a scratch folder for the test.
class RuntimeFolder {
public:
    RuntimeFolder() { environment_.Set("XDG_RUNTIME_DIR", scratch_.Path().string()); }
    const std::filesystem::path& Path() const { return scratch_.Path(); }

private:
    // Declared before environment_, so the folder exists before the variable points at it and
    // outlives the restore.
    testing_support::ScratchFolder scratch_;
    testing_support::ScopedEnvironment environment_;
};

} // namespace

TEST(NamedMutex, OneInstanceAcrossProcessesAndFreedByACrash)
{
    RuntimeFolder runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child holds the lock, reports through the pipe and pauses until it is killed; _exit
    // keeps it from running the test framework's exit work.
    if (child == 0) {
        Utils::NamedMutex first(L"Installer_Tessaly");
        first.Acquire();
        const char held = first.IsHeld() ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    // Blocking on the one byte guarantees the child already holds the name before the parent tries
    // for it.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, '1');

    Utils::NamedMutex second(L"Installer_Tessaly");
    second.Acquire();
    EXPECT_FALSE(second.IsHeld());
    Utils::NamedMutex other(L"Installer_Other");
    other.Acquire();
    EXPECT_TRUE(other.IsHeld());

    ::kill(child, SIGKILL); // a crashed holder
    ::waitpid(child, nullptr, 0);
    second.Acquire();
    EXPECT_TRUE(second.IsHeld());
    // The lock file stays after the crash; its name is a fixed hex prefix followed by the mutex
    // name.
    EXPECT_TRUE(std::filesystem::exists(runtime.Path() / "D1A547DB89C0BC61_Installer_Tessaly.lock"));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(NamedMutex, ReleaseLetsTheNextHolderIn)
{
    RuntimeFolder runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    Utils::NamedMutex first(L"x");
    Utils::NamedMutex second(L"x");
    first.Acquire();
    second.Acquire();
    EXPECT_TRUE(first.IsHeld());
    // A second object in the same process is refused just as another process would be.
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    second.Acquire();
    EXPECT_TRUE(second.IsHeld());
}
