// GLib's default context runs inside the window loop: its timeouts bound the loop's sleep,
// its descriptors wake the loop from another thread's write, and its work runs on the
// window thread.

#include <gtest/gtest.h>
#include <glib-unix.h>
#include <unistd.h>

#include <thread>

#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/accessibility/GlibLoop.h"
#include "platform/window/WindowSystem.h"

namespace {

TEST(GlibLoopTest, TimeoutsAndDescriptorsRunInTheWindowLoop)
{
    auto opened = platform::WindowSystem::Open();
    if (!opened.system) GTEST_SKIP() << opened.error;
    platform::WindowSystem& system = *opened.system;
    int afterTurns = 0;
    platform::accessibility::GlibLoop loop(system.LoopWaker(), [&] { ++afterTurns; });
    system.AddLoopSource(&loop);

    struct Seen {
        std::thread::id timeoutThread, readThread;
        bool timeout = false, read = false;
    } seen;
    g_timeout_add(
        30,
        +[](gpointer data) -> gboolean {
            auto* s = static_cast<Seen*>(data);
            s->timeout = true;
            s->timeoutThread = std::this_thread::get_id();
            return G_SOURCE_REMOVE;
        },
        &seen);
    platform::PipeEnds pipe = platform::CreatePipe();
    const guint watch = g_unix_fd_add(
        pipe.read.Get(), G_IO_IN,
        +[](gint fd, GIOCondition, gpointer data) -> gboolean {
            char byte;
            EXPECT_EQ(read(fd, &byte, 1), 1);
            auto* s = static_cast<Seen*>(data);
            s->read = true;
            s->readThread = std::this_thread::get_id();
            return G_SOURCE_CONTINUE;
        },
        &seen);
    std::thread writer([&] {
        platform::SleepMs(60);
        const char byte = 1;
        EXPECT_EQ(write(pipe.write.Get(), &byte, 1), 1);
    });

    // Nothing is posted: only the sources' wake-ups can end the waits.
    const uint64_t start = platform::MonotonicMs();
    platform::Message message;
    while (!(seen.timeout && seen.read) && platform::MonotonicMs() - start < 5000) system.PeekMessage(message, 100);
    writer.join();
    EXPECT_TRUE(seen.timeout);
    EXPECT_TRUE(seen.read);
    EXPECT_EQ(seen.timeoutThread, std::this_thread::get_id());
    EXPECT_EQ(seen.readThread, std::this_thread::get_id());
    EXPECT_GE(afterTurns, 2);
    g_source_remove(watch);
    system.RemoveLoopSource(&loop);
}

} // namespace
