/*
 * Checks Utils::Thread. A thread starts suspended, runs its entry once after Resume with the given
 * argument, names the kernel thread and logs around the entry. After Join it reports no thread and
 * an id of 0xFFFFFFFF.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "support/StderrCapture.h"
#include "utils/Thread.h"

namespace {

std::string KernelThreadName(uint32_t tid)
{
    // The thread belongs to this process, so its name is read from the task folder; getline drops
    // the trailing newline.
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

TEST(Thread, RunsItsEntryOnlyOnceResumedAndIsNamed)
{
    std::atomic<int> runs{0};
    std::atomic<void*> seen{nullptr};
    int argument = 0;
    Utils::Thread thread(&argument, L"ABDEF", [&](void* arg) -> uint32_t {
        seen = arg;
        ++runs;
        return 0;
    });
    ASSERT_TRUE(thread.HasThread());
    EXPECT_EQ(KernelThreadName(thread.ThreadId()), "ABDEF");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs.load(), 0); // suspended until resumed
    thread.Resume();
    thread.Join();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(seen.load(), &argument);
    EXPECT_EQ(thread.ThreadId(), 0xFFFFFFFFu);
    EXPECT_FALSE(thread.HasThread());
    thread.Join(); // a second Join does nothing
}

TEST(Thread, WithoutANameIsCalledTAndItsId)
{
    Utils::Thread thread(nullptr, L"", [](void*) -> uint32_t { return 0; });
    // An empty name becomes t followed by the id, cut to the 15 characters the kernel keeps.
    EXPECT_EQ(KernelThreadName(thread.ThreadId()), ("t" + std::to_string(thread.ThreadId())).substr(0, 15));
    thread.Resume();
}

TEST(Thread, LogsBeginAndEndAroundItsEntry)
{
    testing_support::StderrCapture capture;
    {
        Utils::Thread thread(nullptr, L"UnInstaller", [](void*) -> uint32_t { return 0; });
        thread.Resume();
    } // release joins
    const std::string text = capture.Text();
    const auto begin = text.find("(Utils::Thread::CallBack)");
    ASSERT_NE(begin, std::string::npos) << text;
    EXPECT_THAT(text, testing::HasSubstr(": THREAD BEGIN\r\n"));
    EXPECT_THAT(text, testing::HasSubstr(": THREAD END\r\n"));
    EXPECT_LT(text.find("THREAD BEGIN"), text.find("THREAD END"));
}

TEST(Thread, JoinOfANeverResumedThreadDoesNotHang)
{
    std::atomic<bool> ran{false};
    Utils::Thread thread(nullptr, L"x", [&](void*) -> uint32_t {
        ran = true;
        return 0;
    });
    // Join on a thread that was never resumed still lets the entry run, so Join returns instead of
    // waiting forever.
    thread.Join();
    EXPECT_TRUE(ran);
}
