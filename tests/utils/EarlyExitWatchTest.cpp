// A program started and left alone that ends at once with an error is logged, and the end of
// the run waits for the early window; a program that ends well, or late, is not logged.
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "support/StderrCapture.h"
#include "utils/EarlyExitWatch.h"
#include "utils/Log.h"

namespace {

TEST(EarlyExitWatch, AnEarlyFailureIsLoggedBeforeTheRunEnds)
{
    struct Case {
        const char* script;
        uint64_t windowMs;
        const char* logged; // nullptr: nothing
    } cases[] = {
        {"exit 3", 5000, "ended at once"},
        {"kill -TERM $$", 5000, "exit code 143"},
        {"exit 0", 5000, nullptr},
        {"sleep 0.4; exit 4", 100, nullptr}, // outlived the early window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testing_support::StderrCapture capture;
        const uint64_t start = platform::MonotonicMs();
        {
            Utils::EarlyExitWatch watch(c.windowMs);
            ASSERT_TRUE(platform::StartProgram("/bin/sh", {"-c", c.script}, {}, watch.Watch(L"/bin/sh")));
        }
        Utils::FlushLog();
        const std::string text = capture.Text();
        if (c.logged) {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
            EXPECT_NE(text.find("/bin/sh"), std::string::npos) << text;
            EXPECT_LT(platform::MonotonicMs() - start, c.windowMs) << "the wait ends with the program";
        } else {
            EXPECT_EQ(text.find("ended at once"), std::string::npos) << text;
        }
    }
}

} // namespace
