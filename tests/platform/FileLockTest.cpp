/*
 * Checks the file lock across processes. A forked child takes the lock and reports through a pipe,
 * and the parent is refused until it kills the child, after which the lock is free again. A second
 * holder in the same process is refused while the first holds it, and a symbolic link at the lock
 * path is refused outright.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileLock.h"
#include "support/ScratchFolder.h"

TEST(FileLock, IsHeldByOneHolderAtATimeAndFreedByAnEndingProcess)
{
    testing_support::ScratchFolder scratch;
    const auto path = scratch / "name.lock";

    // The pipe makes the parent wait until the child has tried the lock, so the refusal below
    // cannot race the child.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::FileLock lock;
        const char held = lock.TryLock(path) ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause(); // killed by the parent without releasing
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');

    platform::FileLock second;
    EXPECT_FALSE(second.TryLock(path));
    EXPECT_FALSE(second.IsHeld());

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(second.TryLock(path));
    platform::FileLock third;
    EXPECT_FALSE(third.TryLock(path)); // a second holder in the same process gets nothing too
    second.Unlock();
    EXPECT_TRUE(third.TryLock(path));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FileLock, RefusesASymbolicLink)
{
    testing_support::ScratchFolder scratch;
    scratch.WriteFile("target", "");
    std::filesystem::create_symlink(scratch / "target", scratch / "link.lock");
    platform::FileLock lock;
    EXPECT_FALSE(lock.TryLock(scratch / "link.lock"));
}
