// The desktop side of the window installer: the folder dialog and opening addresses and
// programs, tried with stand-in zenity and xdg-open scripts written into a scratch folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "platform/FolderBrowser.h"
#include "platform/Launcher.h"
#include "platform/Process.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty scratch folder named after the process id, so test processes running
// side by side use different folders; it is removed again after the test.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = fs::temp_directory_path() / ("desktop-test-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Writes an executable shell script under the given name and returns its path, for code under
    // test to run by path or find through PATH.
    std::string Script(const std::string& name, const std::string& body)
    {
        const fs::path path = scratch / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // Waits (without a time limit of its own: ctest's ends a hang) for a file a detached
    // child writes last.
    std::string ReadWhenWritten(const fs::path& path)
    {
        while (!fs::exists(path)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Writes what a detached child should show: its arguments, its working directory, whether
    // it leads its own session and where its standard output goes; then renames into place.
    std::string Reporter(const std::string& report)
    {
        // The output target is read before the redirection below, so it names what the child
        // inherited. Field 6 of /proc/PID/stat is the session id, equal to the pid only for a
        // session leader. The rename makes the report appear whole.
        return "out=$(readlink /proc/$$/fd/1)\n"
               "{ printf '%s|' \"$@\"; echo; pwd; "
               "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo session-leader; "
               "echo \"$out\"; } > '" +
               report + ".tmp'; mv '" + report + ".tmp' '" + report + "'\n";
    }

    fs::path scratch;
};

struct Answer {
    std::optional<std::string> folder;
    std::thread::id thread;
};

TEST_F(DesktopTest, TheDialogsAnswerArrivesOnAWorkerThread)
{
    const std::string args = (scratch / "args").string();
    // The script records its arguments one per line and prints a folder name with non-ASCII text
    // and a space, which must come back unchanged.
    FolderBrowser browser(
        Script("zenity", "printf '%s\\n' \"$@\" > '" + args + "'\necho '/home/someone/目录 with space'\n"));
    ASSERT_TRUE(browser.IsAvailable());
    // The answer arrives on another thread, so the test waits on a promise.
    std::promise<Answer> answered;
    ASSERT_TRUE(browser.Start("选择一个文件夹", "/opt/start", [&](std::optional<std::string> folder) {
        answered.set_value(Answer{std::move(folder), std::this_thread::get_id()});
    }));
    const Answer answer = answered.get_future().get();
    EXPECT_EQ(answer.folder, "/home/someone/目录 with space");
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    // The title stays one argument, and the start folder gets a trailing slash.
    EXPECT_EQ(ReadWhenWritten(args), "--file-selection\n--directory\n--title=选择一个文件夹\n--filename=/opt/start/\n");
}

TEST_F(DesktopTest, TheDialogIsModalToTheWindowItIsGiven)
{
    const FolderBrowser browser("/usr/bin/zenity");
    // 0x2A00007 is 44040199 in decimal: the window id goes after the modal flag, written in
    // decimal.
    EXPECT_EQ(browser.Arguments("t", "/a", 0x2A00007),
              (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--directory", "--title=t",
                                        "--filename=/a/", "--modal", "--attach=44040199"}));
    // The four are the program, the two selection flags and the title: an empty start folder adds
    // no filename argument either.
    EXPECT_EQ(browser.Arguments("t", "", 0).size(), 4u); // no window: neither modal nor attached
}

TEST_F(DesktopTest, CancelOrAnUnusableAnswerGivesNoFolder)
{
    struct Case {
        const char* name;
        const char* body;
    };
    // A non-zero exit, empty output, two lines, and output followed by a failing exit each give no
    // folder, though Start itself succeeds.
    for (const Case c : {Case{"cancelled", "exit 1\n"}, Case{"nothing printed", "exit 0\n"},
                         Case{"two lines", "printf '/a\\n/b\\n'\n"}, Case{"failed", "echo /a; exit 5\n"}}) {
        FolderBrowser browser(Script("zenity", c.body));
        std::promise<std::optional<std::string>> answered;
        ASSERT_TRUE(browser.Start("t", "", [&](std::optional<std::string> f) { answered.set_value(std::move(f)); }))
            << c.name;
        EXPECT_FALSE(answered.get_future().get()) << c.name;
    }
}

TEST_F(DesktopTest, NoDialogProgramMeansNoDialogAndOneDialogAtATime)
{
    FolderBrowser none("");
    EXPECT_FALSE(none.IsAvailable());
    EXPECT_FALSE(none.Start("t", "/", [](std::optional<std::string>) { ADD_FAILURE() << "never called"; }));

    std::promise<std::optional<std::string>> answered;
    {
        // A dialog the user leaves open: a second one is refused, and closing the window
        // (destroying the browser) ends the dialog and whatever it started.
        FolderBrowser browser(Script("zenity", "sleep 60\necho /late\n"));
        ASSERT_TRUE(browser.Start("t", "", [&](std::optional<std::string> f) { answered.set_value(std::move(f)); }));
        EXPECT_TRUE(browser.IsOpen());
        EXPECT_FALSE(browser.Start("t", "", [](std::optional<std::string>) { ADD_FAILURE() << "never called"; }));
    }
    // The script would print /late once its sleep ended; an empty answer shows that destroying the
    // browser ended the dialog and still called back.
    EXPECT_FALSE(answered.get_future().get());
}

TEST_F(DesktopTest, FindProgramLooksThroughThePathLikeTheShell)
{
    const fs::path first = scratch / "first", second = scratch / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    // Only the copy in the second folder is executable, so the first match by name must be passed
    // over.
    std::ofstream(first / "tool") << "not executable";
    std::ofstream(second / "tool") << "#!/bin/sh\n";
    fs::permissions(second / "tool", fs::perms::owner_all);
    fs::create_directories(first / "dir");

    const std::string path = first.string() + ":" + second.string();
    EXPECT_EQ(FindProgram("tool", path), (second / "tool").string());
    // A directory is skipped although it has execute bits.
    EXPECT_EQ(FindProgram("dir", first.string()), "");
    EXPECT_EQ(FindProgram("missing", path), "");
    // A name with a folder part comes back as given, with no search.
    EXPECT_EQ(FindProgram("./relative/tool", ""), "./relative/tool");
    EXPECT_EQ(FindProgram("", path), "");
}

TEST_F(DesktopTest, AddressesAreToldFromPaths)
{
    // Accepted cases start with a letter, then letters, digits, plus, dot or hyphen, then a colon.
    // Rejected ones include a drive path, a colon after a slash, an empty scheme and a leading
    // digit.
    for (const char* address : {"https://example.org/licence", "http://127.0.0.1:8080/", "mailto:a@b.c", "ftp+x.y-z:q"})
        EXPECT_TRUE(IsAddress(address)) << address;
    for (const char* path : {"/opt/Tessaly/Brisvane.exe", "C:\\x", "relative/file:name", "", ":x", "1http://x"})
        EXPECT_FALSE(IsAddress(path)) << path;
}

TEST_F(DesktopTest, AnAddressGoesToXdgOpenDetached)
{
    const std::string report = (scratch / "report").string();
    Script("xdg-open", Reporter(report));
    // The scratch folder goes first on PATH so the script is found, and PATH is restored before
    // any assertion can end the test.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (scratch.string() + ":" + savedPath).c_str(), 1);
    // The address holds a blank, a semicolon and a command substitution: it must arrive as one
    // argument, with no shell reading it.
    const bool opened = OpenTarget("https://example.org/a b;$(touch x)");
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);
    const std::string text = ReadWhenWritten(report);
    EXPECT_NE(text.find("https://example.org/a b;$(touch x)|\n"), std::string::npos) << text;
    EXPECT_NE(text.find("session-leader\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/dev/null"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists("x")) << "no shell read the address";
}

TEST_F(DesktopTest, AProgramStartsDirectlyInItsFolderDetached)
{
    const std::string report = (scratch / "report").string();
    const std::string program = Script("Brisvane.exe", Reporter(report));
    const fs::path folder = scratch / "work dir";
    fs::create_directories(folder);
    // A blank, a glob and a variable must reach the program verbatim, and the program must run in
    // the given folder, detached like the opener.
    ASSERT_TRUE(StartProgram(program, {"one arg", "*", "$HOME"}, folder.string()));
    const std::string text = ReadWhenWritten(report);
    EXPECT_EQ(text, "one arg|*|$HOME|\n" + folder.string() + "\nsession-leader\n/dev/null\n");

    fs::remove(report);
    // A program path given to OpenTarget is started directly, with no arguments, in the folder
    // passed.
    ASSERT_TRUE(OpenTarget(program, folder.string()));
    EXPECT_EQ(ReadWhenWritten(report), "|\n" + folder.string() + "\nsession-leader\n/dev/null\n");

    EXPECT_FALSE(OpenTarget((scratch / "missing.exe").string()));
    EXPECT_FALSE(StartProgram((scratch / "missing.exe").string()));
}

} // namespace
} // namespace platform
