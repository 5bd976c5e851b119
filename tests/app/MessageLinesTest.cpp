// A package that prints messages in a loop gets a few lines a second and counts, not a
// flood.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/MessageLines.h"

using namespace App;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(MessageLines, RepeatsAreCountedAndAFloodIsHeldToAFewLinesASecond)
{
    MessageLines messages;
    EXPECT_THAT(messages.Take("Welcome", 0), ElementsAre("Message: Welcome"));
    for (int i = 0; i < 100000; ++i) EXPECT_THAT(messages.Take("Welcome", 10), IsEmpty());
    EXPECT_THAT(messages.Take("Copying", 20),
                ElementsAre("(the message above repeated 100000 times)", "Message: Copying"));
    // Different messages, all within the same second: five a second are shown (two
    // already were), the rest counted.
    std::vector<std::string> shown;
    for (int i = 0; i < 1000; ++i)
        for (const std::string& line : messages.Take("file " + std::to_string(i), 30)) shown.push_back(line);
    EXPECT_THAT(shown, ElementsAre("Message: file 0", "Message: file 1", "Message: file 2"));
    // The next second shows again, after the count of what was held back.
    EXPECT_THAT(messages.Take("Done", 1000),
                ElementsAre("(997 more messages of the package not shown)", "Message: Done"));
    EXPECT_THAT(messages.Take("Done", 1001), IsEmpty());
    EXPECT_THAT(messages.Finish(), ElementsAre("(the message above repeated 1 time)"));
    EXPECT_THAT(messages.Finish(), IsEmpty());
}
