/*
 * Tests the account helpers: the admin check by user name, the console user lookup, and
 * platform::SeatUserFromUtmp reading a utmp-format file. Record and Records build raw utmpx
 * records so that a fake utmp file can be written into a scratch folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <utmpx.h>

#include "support/TestFolders.h"
#include "platform/UserAccounts.h"
#include "utils/Accounts.h"

namespace {

TEST(Accounts, AdministratorAccounts)
{
    // Unknown, empty and unprivileged names answer false rather than failing.
    EXPECT_TRUE(Utils::IsAdminAccount(L"root"));
    EXPECT_FALSE(Utils::IsAdminAccount(L"no-such-user-tessaly"));
    EXPECT_FALSE(Utils::IsAdminAccount(L""));
    EXPECT_FALSE(Utils::IsAdminAccount(L"nobody"));
    // The group check must agree with whether the test itself runs with effective uid 0.
    EXPECT_EQ(Utils::IsAdminGroupMember(), ::geteuid() == 0);
}

TEST(Accounts, SomebodyIsAtTheConsole)
{
    std::wstring user;
    ASSERT_TRUE(Utils::GetConsoleUserName(user));
    EXPECT_FALSE(user.empty());
}

utmpx Record(short type, const char* user, const char* line)
{
    utmpx record{};
    record.ut_type = type;
    // strncpy with the full field size leaves no terminator when a name fills the field; for
    // shorter names the zero-initialised record supplies it.
    std::strncpy(record.ut_user, user, sizeof record.ut_user);
    std::strncpy(record.ut_line, line, sizeof record.ut_line);
    return record;
}

std::string Records(std::initializer_list<utmpx> records)
{
    std::string bytes;
    // Each record is appended as its raw in-memory bytes, the layout a utmp file holds.
    for (const utmpx& record : records) bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    return bytes;
}

TEST(Accounts, SeatUserComesFromTheActiveTerminalThenTheDisplay)
{
    ScratchFolder scratch;
    const auto utmp = scratch / "utmp";
    WriteTextFile(utmp, Records({Record(LOGIN_PROCESS, "LOGIN", "tty2"), Record(USER_PROCESS, "bob", "pts/0"),
                                 Record(USER_PROCESS, "carol", ":0"), Record(DEAD_PROCESS, "dave", "tty2"),
                                 Record(USER_PROCESS, "alice", "tty2"), Record(USER_PROCESS, "erin", ":1")}));
    // On tty2 the LOGIN_PROCESS and DEAD_PROCESS entries are passed over for alice's USER_PROCESS
    // record. With no match on the asked terminal, carol on ":0" is returned rather than erin on
    // ":1", and bob on pts/0 never is.
    EXPECT_EQ(platform::SeatUserFromUtmp(utmp, "tty2"), "alice");
    EXPECT_EQ(platform::SeatUserFromUtmp(utmp, "tty5"), "carol");
    EXPECT_EQ(platform::SeatUserFromUtmp(utmp, ""), "carol");

    WriteTextFile(utmp, Records({Record(USER_PROCESS, "bob", "pts/0")}));
    // A file holding only a pseudo-terminal user, a missing file, and a file cut to 100 bytes
    // inside a record all give nullopt.
    EXPECT_EQ(platform::SeatUserFromUtmp(utmp, "tty1"), std::nullopt);
    EXPECT_EQ(platform::SeatUserFromUtmp(scratch / "missing", "tty1"), std::nullopt);
    WriteTextFile(utmp, Records({Record(USER_PROCESS, "alice", "tty1")}).substr(0, 100)); // torn record
    EXPECT_EQ(platform::SeatUserFromUtmp(utmp, "tty1"), std::nullopt);
}

} // namespace
