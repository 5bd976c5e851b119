/*
 * Checks the profile read and write functions against real files in a scratch folder. Reads cut
 * strings to the buffer size and parse integers like wcstol, and missing, unreadable or special
 * files give the default. Writes change only their key and keep the other bytes, line endings,
 * permissions and symbolic links. They leave no temporary file and keep the old file on any
 * failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/TestFolders.h"
#include "platform/ProfileFile.h"

using namespace platform;

namespace {

class ProfileFileTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so file can be built from scratch.
    ScratchFolder scratch;
    std::filesystem::path file = scratch / "set.ini";

    // Sorted file names in the scratch folder, used to show that a write leaves no extra file
    // behind.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProfileFileTest, StringsAreCutToTheBuffer)
{
    const std::string long300(300, 'a');
    WriteTextFile(file, "[Install]\nv259=" + std::string(259, 'b') + "\nv260=" + std::string(260, 'c') +
                            "\nv300=" + long300 + "\n");
    // The size counts a terminating null, so 260 keeps at most 259 characters. A 259-character
    // value fits, 260 and 300 are cut to 259, a size of 20 gives 19 characters and 0 gives an
    // empty string.
    EXPECT_EQ(ReadProfileString(file, L"Install", L"v259", L"", 260), std::wstring(259, L'b'));
    EXPECT_EQ(ReadProfileString(file, L"Install", L"v260", L"", 260), std::wstring(259, L'c'));
    EXPECT_EQ(ReadProfileString(file, L"Install", L"v300", L"", 260), std::wstring(259, L'a'));
    EXPECT_EQ(ReadProfileString(file, L"Install", L"v300", L"", 20), std::wstring(19, L'a'));
    EXPECT_EQ(ReadProfileString(file, L"Install", L"v300", L"dflt", 0), L"");
    // The default goes through the same buffer.
    EXPECT_EQ(ReadProfileString(file, L"Install", L"missing", L"default", 4), L"def");
}

TEST_F(ProfileFileTest, MissingOrUnreadableFilesGiveTheDefault)
{
    EXPECT_EQ(ReadProfileString(file, L"S", L"k", L"dflt", 260), L"dflt");
    // A folder at the path cannot be read as a file, so both the string read and the integer read
    // fall back to their defaults.
    std::filesystem::create_directory(file); // a folder where the file should be
    EXPECT_EQ(ReadProfileString(file, L"S", L"k", L"dflt", 260), L"dflt");
    EXPECT_EQ(ReadProfileInt(file, L"S", L"k", 7), 7);
}

TEST_F(ProfileFileTest, IntegersReadLikeWcstol)
{
    WriteTextFile(file, "[S]\nplain=12\nblanks=  -7x\nplus=+5\nword=abc\nempty=\nhuge=99999999999\n"
                        "min=-2147483648\n");
    // Leading blanks and a sign are taken, and parsing stops at the first non-digit. No digits at
    // all gives 0, not the default, while a value outside the 32-bit range gives the default.
    const std::pair<const wchar_t*, int32_t> cases[] = {{L"plain", 12},      {L"blanks", -7},
                                                        {L"plus", 5},        {L"word", 0},
                                                        {L"empty", 0},       {L"huge", 42}, // out of range: the default
                                                        {L"min", INT32_MIN}, {L"missing", 42}};
    for (const auto& [key, expected] : cases) EXPECT_EQ(ReadProfileInt(file, L"S", key, 42), expected) << key;
}

TEST_F(ProfileFileTest, WritesCreateTheFileAndChangeOnlyTheirKey)
{
    // A missing file is created with just the section and key, each line ending in a bare newline.
    ASSERT_TRUE(WriteProfileString(file, L"Install", L"AppName", L"Tessaly"));
    EXPECT_EQ(ReadTextFile(file), "[Install]\nAppName=Tessaly\n");

    const std::string megabyteLine = "Blob=" + std::string(1 << 20, 'z');
    // The file has a byte order mark, a comment, CRLF endings, a blank line and a one-megabyte
    // line; all of it must survive byte for byte.
    WriteTextFile(file, "\xEF\xBB\xBF; product settings\r\n[Uninstall]\r\nIsOverride=false\r\n" + megabyteLine +
                            "\r\n\r\n[Install]\r\nDeviceID=OLD\r\n");
    ASSERT_TRUE(WriteProfileString(file, L"Install", L"DeviceID", L"NEW"));
    // A missing section is appended after a blank line, using the file's CRLF endings.
    ASSERT_TRUE(WriteProfileString(file, L"Init", L"UpdateTime", L"2026-12-12 13:00:00"));
    EXPECT_EQ(ReadTextFile(file), "\xEF\xBB\xBF; product settings\r\n[Uninstall]\r\nIsOverride=false\r\n" +
                                      megabyteLine +
                                      "\r\n\r\n[Install]\r\nDeviceID=NEW\r\n\r\n[Init]\r\n"
                                      "UpdateTime=2026-12-12 13:00:00\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"set.ini"}); // no temporary file left
}

TEST_F(ProfileFileTest, FailedWritesLeaveTheOldFile)
{
    WriteTextFile(file, "[S]\nk=old\n");
    // A value holding a newline is refused, since it would add a line to the file.
    EXPECT_FALSE(WriteProfileString(file, L"S", L"k", L"two\nlines"));
    // A missing parent folder, a file where a folder should be and a folder at the target path
    // each make the write fail.
    EXPECT_FALSE(WriteProfileString(scratch / "missing-folder" / "set.ini", L"S", L"k", L"v"));
    const auto folderAsFile = scratch / "not-a-folder";
    WriteTextFile(folderAsFile, "x");
    EXPECT_FALSE(WriteProfileString(folderAsFile / "set.ini", L"S", L"k", L"v"));
    const auto folderAsTarget = scratch / "target-is-folder";
    std::filesystem::create_directory(folderAsTarget);
    EXPECT_FALSE(WriteProfileString(folderAsTarget, L"S", L"k", L"v"));
    EXPECT_EQ(ReadTextFile(file), "[S]\nk=old\n");
    EXPECT_EQ(ReadTextFile(folderAsFile), "x");
}

TEST_F(ProfileFileTest, ReadOnlyFolderRefusesTheWrite)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    WriteTextFile(file, "[S]\nk=old\n");
    ::chmod(scratch.Path().c_str(), 0500);
    EXPECT_FALSE(WriteProfileString(file, L"S", L"k", L"new"));
    ::chmod(scratch.Path().c_str(), 0700);
    EXPECT_EQ(ReadTextFile(file), "[S]\nk=old\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"set.ini"});
}

TEST_F(ProfileFileTest, SpecialFilesReadAsMissing)
{
    const auto fifo = scratch / "fifo.ini";
    // A FIFO at the path is treated as missing by reads and refused by writes.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadProfileString(fifo, L"S", L"k", L"dflt", 260), L"dflt"); // and does not wait for a writer
    EXPECT_FALSE(WriteProfileString(fifo, L"S", L"k", L"v"));
}

TEST_F(ProfileFileTest, WritesKeepPermissionsAndSymbolicLinks)
{
    WriteTextFile(file, "[S]\nk=1\n");
    ::chmod(file.c_str(), 0640);
    const auto link = scratch / "link.ini";
    // The link is relative; writing through it must update the file it names while keeping the
    // link itself and mode 0640.
    std::filesystem::create_symlink(file.filename(), link);
    ASSERT_TRUE(WriteProfileString(link, L"S", L"k", L"2"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadTextFile(file), "[S]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const auto fresh = scratch / "fresh.ini";
    // The last argument gives the mode of a newly created file.
    ASSERT_TRUE(WriteProfileString(fresh, L"S", L"k", L"v", 0600));
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ProfileFileTest, GarbageFilesReadAsDefaultsAndCanStillBeWritten)
{
    std::string garbage;
    // 70000 bytes of non-text data. The key is not found in it, yet a write still succeeds: the
    // old bytes stay as a prefix and the key reads back.
    for (int i = 0; i < 70000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
    WriteTextFile(file, garbage);
    EXPECT_EQ(ReadProfileString(file, L"Install", L"DownloadUrl", L"dflt", 260), L"dflt");
    ASSERT_TRUE(WriteProfileString(file, L"Install", L"DownloadUrl", L"x"));
    const std::string after = ReadTextFile(file);
    EXPECT_TRUE(after.starts_with(garbage));
    EXPECT_EQ(ReadProfileString(file, L"Install", L"DownloadUrl", L"dflt", 260), L"x");
}

} // namespace
