// The demo package and its uninstaller, started with the command lines the installer uses.
#include <sys/stat.h>

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "download/support/FileSizeLimit.h"
#include "platform/WholeFile.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "tools/ToolProcess.h"

namespace {

namespace fs = std::filesystem;
using ToolTests::ToolProcess;

// Builds the install command line as the installer sends it: -dsc comes from the desktop flag,
// -inslang is added only for a non-empty language, and the folder is given twice, with -instdir=
// second to last and /D= last, an order the failure test relies on when it erases end() - 2.
std::vector<std::string> PackageCommand(const fs::path& dir, bool desktop = false, const std::string& language = "")
{
    std::vector<std::string> argv = {DEMO_PACKAGE,
                                     "/S",
                                     "-console=show",
                                     "-version=1.0.0",
                                     "-adminact=false",
                                     "-authorizationact=false",
                                     std::string("-dsc=") + (desktop ? "true" : "false"),
                                     "-ssc=false"};
    if (!language.empty()) argv.push_back("-inslang=" + language);
    argv.push_back("-instdir=" + dir.string());
    argv.push_back("/D=" + dir.string());
    return argv;
}

// Holds the tool's output lines and its exit code, which stays -1 until Wait sets it.
struct Outcome {
    std::vector<std::string> lines;
    int exitCode = -1;

    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::string Text() const
    {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        return text;
    }
};

Outcome RunTool(const std::vector<std::string>& argv)
{
    ToolProcess process(argv);
    Outcome outcome;
    // The output is read to its end before Wait collects the exit code.
    outcome.lines = process.ReadAll();
    outcome.exitCode = process.Wait();
    return outcome;
}

// Every regular file below a folder, relative to it.
std::set<std::string> FilesBelow(const fs::path& folder)
{
    std::set<std::string> files;
    std::error_code error;
    // Because the error_code overload is used, a folder that does not exist gives an empty set
    // instead of throwing.
    for (const auto& item : fs::recursive_directory_iterator(folder, error))
        if (item.is_regular_file()) files.insert(fs::relative(item.path(), folder).string());
    return files;
}

// Points HOME and the XDG data and config folders into the scratch folder, and makes
// user-dirs.dirs name $HOME/Desktop as the desktop. scratch_ is declared before dir_, so it
// already exists when dir_ is built from it; environment_ is destroyed before scratch_, so the
// variables are restored before the folder is removed.
class DemoPackageTest : public testing::Test {
protected:
    DemoPackageTest()
    {
        environment_.Set("HOME", (scratch_ / "home").string());
        environment_.Set("XDG_DATA_HOME", (scratch_ / "home/.local/share").string());
        environment_.Set("XDG_CONFIG_HOME", (scratch_ / "home/.config").string());
        fs::create_directories(scratch_ / "home/Desktop");
        scratch_.WriteFile("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    }

    // Where the package is expected to put the menu entry.
    fs::path Entry() const { return scratch_ / "home/.local/share/applications/com.varnholtsoft.Tessaly.desktop"; }
    // Where the package is expected to put the desktop launcher.
    fs::path Launcher() const { return scratch_ / "home/Desktop/com.varnholtsoft.Tessaly.desktop"; }

    testing_support::ScratchFolder scratch_;
    testing_support::ScopedEnvironment environment_;
    fs::path dir_ = scratch_ / "My Apps/Tessaly";
};

TEST_F(DemoPackageTest, InstallsWithProgressAndReportsWhereEverythingIs)
{
    const Outcome outcome = RunTool(PackageCommand(dir_, true, "en-US"));
    ASSERT_EQ(outcome.exitCode, 0) << outcome.Text();
    ASSERT_GE(outcome.lines.size(), 8u);
    EXPECT_EQ(outcome.lines.front(), "Encode=UTF8");
    EXPECT_EQ(outcome.lines.back(), "State=Success");
    // The last Progress line sits directly before State=Success.
    EXPECT_EQ(outcome.lines[outcome.lines.size() - 2], "Progress=1.000");
    // Progress rises through the copying, in more than a handful of steps.
    double last = -1;
    int steps = 0;
    for (const auto& line : outcome.lines)
        if (line.rfind("Progress=", 0) == 0) {
            const double value = std::stod(line.substr(9));
            EXPECT_GT(value, last) << outcome.Text();
            last = value;
            ++steps;
        }
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(outcome.Has("InstPath=" + dir_.string())) << outcome.Text();
    EXPECT_TRUE(outcome.Has("ExePath=" + (dir_ / "Brisvane.exe").string()));
    EXPECT_TRUE(outcome.Has("UninstEp=" + (dir_ / "uninst.ep").string()));
    EXPECT_TRUE(outcome.Has("StartupStyle=UserStartup"));

    // The install folder must contain exactly these six files and nothing else.
    EXPECT_EQ(FilesBelow(dir_), (std::set<std::string>{"Brisvane.exe", "uninst.ep", "config.ini", "uninst.manifest",
                                                       "share/tessaly.svg", "data/tessaly-assets.bin"}));
    // 24u << 20 is 24 MiB, the least size the asset may have.
    EXPECT_GE(fs::file_size(dir_ / "data/tessaly-assets.bin"), 24u << 20);
    EXPECT_TRUE((fs::status(dir_ / "Brisvane.exe").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(platform::ReadWholeFile(dir_ / "config.ini").bytes, "[Install]\nLanguage=en-US\n");
    const std::string entry = platform::ReadWholeFile(Entry()).bytes;
    EXPECT_NE(entry.find("Exec=\"" + (dir_ / "Brisvane.exe").string() + "\"\n"), std::string::npos) << entry;
    // The launcher is a byte-for-byte copy of the menu entry and must be executable.
    EXPECT_EQ(platform::ReadWholeFile(Launcher()).bytes, entry);
    EXPECT_TRUE((fs::status(Launcher()).permissions() & fs::perms::owner_exec) != fs::perms::none);

    // The product it installed runs, and without a display only names itself.
    testing_support::ScopedEnvironment headless;
    // With the dummy video driver the installed program opens no display and prints a single line
    // with its name and version.
    headless.Set("SDL_VIDEODRIVER", "dummy");
    const Outcome product = RunTool({(dir_ / "Brisvane.exe").string()});
    EXPECT_EQ(product.exitCode, 0);
    EXPECT_EQ(product.lines, std::vector<std::string>{"Tessaly 1.7.9"});
}

TEST_F(DemoPackageTest, FailsCleanlyWithoutADirectoryOrARoomForIt)
{
    std::vector<std::string> withoutDir = PackageCommand(dir_);
    // Erasing -instdir= leaves /D= as the only folder argument, which the package does not accept;
    // it prints exactly three lines and creates nothing.
    withoutDir.erase(withoutDir.end() - 2); // -instdir=
    const Outcome missing = RunTool(withoutDir);
    EXPECT_EQ(missing.lines, (std::vector<std::string>{"Encode=UTF8", "Error=no install directory given (-instdir=DIR)",
                                                       "State=Fail"}));
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(fs::exists(dir_));

    // A directory below a file cannot be made, by root neither.
    scratch_.WriteFile("plain-file", "x");
    // The folder would have to be made below a regular file, which fails for every user.
    const Outcome unwritable = RunTool(PackageCommand(scratch_ / "plain-file/Tessaly"));
    ASSERT_GE(unwritable.lines.size(), 2u);
    EXPECT_EQ(unwritable.lines.back(), "State=Fail");
    // The reason follows the sentence for the person (in Chinese without -inslang).
    EXPECT_EQ(unwritable.lines[unwritable.lines.size() - 2].rfind("Error=", 0), 0u) << unwritable.Text();
    EXPECT_NE(unwritable.lines[unwritable.lines.size() - 2].find("the install directory cannot be created"),
              std::string::npos)
        << unwritable.Text();

    // A disk that fills up halfway through the asset.
    fs::create_directories(dir_);
    scratch_.WriteFile("My Apps/Tessaly/notes.txt", "the user's own file");
    Outcome full;
    {
        // The file size limit of 8 MiB is in force only while this run lasts; the asset needs 24
        // MiB, so copying fails partway, and the checks after it see only the user's own notes.txt
        // and no menu entry.
        TestSupport::FileSizeLimit limit(8u << 20);
        full = RunTool(PackageCommand(dir_));
    }
    ASSERT_GE(full.lines.size(), 2u);
    EXPECT_EQ(full.lines.back(), "State=Fail");
    EXPECT_EQ(full.lines[full.lines.size() - 2].rfind("Error=", 0), 0u) << full.Text();
    EXPECT_FALSE(full.Has("InstPath=" + dir_.string()));
    EXPECT_EQ(FilesBelow(dir_), std::set<std::string>{"notes.txt"});
    EXPECT_FALSE(fs::exists(Entry()));
}

TEST_F(DemoPackageTest, SpeaksTheInstallationsLanguageAndOnlyOfAShortcutItCouldNotMake)
{
    // A "desktop" that is a file: the launcher cannot be placed there.
    scratch_.WriteFile("home/not-a-folder", "x");
    // A language outside the supported set, such as sv-SE, is recorded as zh-CN just like a
    // missing one, and a Message= line appears only when the shortcut was ticked but the desktop
    // could not take it.
    struct Case {
        std::string language; // -inslang, "" for none
        bool ticked;
        bool desktopUsable;
        std::string recorded;              // config.ini's language
        std::vector<std::string> messages; // the Message= lines, in order
    } cases[] = {
        {"en-US", true, true, "en-US", {}},
        {"de-DE", true, false, "de-DE", {"Message=Die Verknüpfung auf dem Desktop konnte nicht erstellt werden."}},
        {"ja-JP", false, false, "ja-JP", {}},
        {"", true, false, "zh-CN", {"Message=无法创建桌面快捷方式。"}},
        {"sv-SE", true, false, "zh-CN", {"Message=无法创建桌面快捷方式。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // user-dirs.dirs is rewritten for each case, and each case installs again into the same
        // dir_, overwriting config.ini.
        scratch_.WriteFile("home/.config/user-dirs.dirs", std::string("XDG_DESKTOP_DIR=\"$HOME/") +
                                                              (c.desktopUsable ? "Desktop" : "not-a-folder") + "\"\n");
        const Outcome outcome = RunTool(PackageCommand(dir_, c.ticked, c.language));
        ASSERT_EQ(outcome.exitCode, 0) << outcome.Text();
        std::vector<std::string> messages;
        for (const auto& line : outcome.lines)
            if (line.rfind("Message=", 0) == 0) messages.push_back(line);
        EXPECT_EQ(messages, c.messages) << outcome.Text();
        EXPECT_EQ(platform::ReadWholeFile(dir_ / "config.ini").bytes, "[Install]\nLanguage=" + c.recorded + "\n");
    }

    // The product installed in a folder whose name is not ASCII shows its texts in the
    // installation's language.
    const fs::path chinese = scratch_ / "软件/Tessaly";
    ASSERT_EQ(RunTool(PackageCommand(chinese, false, "de-DE")).exitCode, 0);
    // With --describe the program prints its name, its install folder, its version and two texts
    // in the language recorded at install time.
    const Outcome product = RunTool({(chinese / "Brisvane.exe").string(), "--describe"});
    EXPECT_EQ(product.exitCode, 0);
    EXPECT_EQ(product.lines, (std::vector<std::string>{"Tessaly 1.7.9", chinese.string(), "Version 1.7.9",
                                                       "Installiert und einsatzbereit.", "Schließen"}));

    // A failure opens with a sentence in the language; the technical reason follows.
    scratch_.WriteFile("plain-file", "x");
    const Outcome failed = RunTool(PackageCommand(scratch_ / "plain-file/Tessaly", false, "de-DE"));
    ASSERT_GE(failed.lines.size(), 2u);
    // The German sentence and the English technical reason come together in one Error= line, in
    // that order.
    EXPECT_EQ(failed.lines[failed.lines.size() - 2].rfind("Error=Tessaly konnte nicht installiert werden. the install "
                                                          "directory cannot be created",
                                                          0),
              0u)
        << failed.Text();
}

TEST_F(DemoPackageTest, KilledMidwayLeavesNoInstallationAndTheNextRunSucceeds)
{
    {
        ToolProcess package(PackageCommand(dir_));
        // Lines are read until the first Progress value above 0.000, so the kill lands after
        // copying has begun.
        while (auto line = package.ReadLine())
            if (line->rfind("Progress=", 0) == 0 && *line != "Progress=0.000") break;
        package.Kill();
        package.Wait();
    }
    // Wherever the kill landed, what is in place is all or nothing: an unfinished run
    // leaves only its staging folder, and no file of the product beside a manifest that
    // does not list it.
    const auto files = FilesBelow(dir_);
    // Without a manifest, every file present must lie below a staging folder; when the manifest is
    // present, no check is made here.
    if (files.count("uninst.manifest") == 0) {
        for (const auto& file : files) EXPECT_EQ(file.rfind(".tessaly-staging-", 0), 0u) << file;
    }
    // A second run into the same folder must succeed and leave no staging folder at the top level,
    // and the asset must now be exactly 24 MiB.
    const Outcome again = RunTool(PackageCommand(dir_));
    EXPECT_EQ(again.lines.back(), "State=Success") << again.Text();
    for (const auto& item : fs::directory_iterator(dir_))
        EXPECT_NE(item.path().filename().string().rfind(".tessaly-staging-", 0), 0u) << item.path();
    EXPECT_EQ(fs::file_size(dir_ / "data/tessaly-assets.bin"), 24u << 20);
}

TEST_F(DemoPackageTest, UninstallerRemovesExactlyWhatWasInstalledAndRefusesAnythingElse)
{
    ASSERT_EQ(RunTool(PackageCommand(dir_, true)).exitCode, 0);
    // set.ini and data/saved-by-user.txt are the user's own files, added after the install, and
    // must survive the uninstall.
    scratch_.WriteFile("My Apps/Tessaly/set.ini", "[Install]\nAppName=Tessaly\n");
    scratch_.WriteFile("My Apps/Tessaly/data/saved-by-user.txt", "keep me");
    // The uninstaller is run from a copy outside the install folder.
    const fs::path copy = scratch_ / "Tessaly_un_tsy.exe";
    fs::copy_file(dir_ / "uninst.ep", copy);

    const fs::path other = scratch_ / "Other Folder";
    scratch_.WriteFile("Other Folder/Brisvane.exe", "not ours");
    // Three folders must be refused: one that only holds a file with the program's name, one that
    // does not exist, and a relative path. Each run exits non-zero with exactly two lines, and the
    // decoy file stays.
    for (const auto& refused : {other, scratch_ / "missing", fs::path("relative/Tessaly")}) {
        const Outcome outcome = RunTool({copy.string(), "/S", "-adminact=false", "-authorizationact=false",
                                         "-console=show", "_?=" + refused.string()});
        EXPECT_NE(outcome.exitCode, 0);
        ASSERT_EQ(outcome.lines.size(), 2u) << outcome.Text();
        EXPECT_EQ(outcome.lines[1],
                  "Error=" + refused.string() + " is not an installation of Tessaly; nothing was removed");
    }
    EXPECT_TRUE(fs::exists(other / "Brisvane.exe"));
    // Without _?= the uninstaller ends with an error that names the missing option.
    EXPECT_EQ(RunTool({copy.string(), "/S"}).lines.back(), "Error=no installation given (_?=DIR)");

    // The directory has a blank in it: the unquoted "_?=" arrives in two pieces.
    const Outcome removed = RunTool({copy.string(), "/S", "-adminact=false", "-authorizationact=false", "-console=show",
                                     "_?=" + (scratch_ / "My").string(), "Apps/Tessaly"});
    EXPECT_EQ(removed.exitCode, 0) << removed.Text();
    EXPECT_EQ(removed.lines.back(), "State=Success");
    // Only the user's two files remain; the menu entry and the launcher are gone, but the Desktop
    // folder itself is kept.
    EXPECT_EQ(FilesBelow(dir_), (std::set<std::string>{"set.ini", "data/saved-by-user.txt"}));
    EXPECT_FALSE(fs::exists(Entry()));
    EXPECT_FALSE(fs::exists(Launcher()));
    EXPECT_TRUE(fs::exists(scratch_ / "home/Desktop"));
}

} // namespace
