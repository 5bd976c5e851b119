// The package's pieces that decide what it touches: its arguments, the manifest it
// trusts, and the desktop entry's Exec line.
#include <gtest/gtest.h>

#include "DesktopEntry.h"
#include "InstallManifest.h"
#include "PackageArguments.h"

namespace {

using namespace DemoPackage;

// For each repeated option, the first occurrence wins and later ones are ignored; /D= alone never
// sets installDir, as the second parse, which returns an empty directory, shows.
TEST(DemoPackageArguments, TakesTheFirstOfEachOptionAndJoinsASplitUninstallDirectory)
{
    const auto parsed = ParsePackageArguments({"/S", "-dsc=true", "-inslang=zh-CN", "-instdir=/opt/My Apps/T",
                                               "-instdir=/elsewhere", "/D=/opt/My", "Apps/T", "-dsc=false"});
    EXPECT_EQ(parsed.installDir, "/opt/My Apps/T");
    EXPECT_EQ(parsed.language, "zh-CN");
    EXPECT_TRUE(parsed.desktopShortcut);
    EXPECT_EQ(ParsePackageArguments({"/S", "/D=/opt/T"}).installDir, "");

    // The value after _?= is joined with each following argument by one space, so the split pieces
    // "/a", "b" and "c" become "/a b c"; without _?= the result is nullopt.
    EXPECT_EQ(ParseUninstallDirectory({"/S", "_?=/a", "b", "c"}), "/a b c");
    EXPECT_EQ(ParseUninstallDirectory({"/S", "-console=show"}), std::nullopt);
}

TEST(DemoInstallManifest, ReadsBackWhatItWritesAndRefusesPathsItMayNotTouch)
{
    InstallManifest manifest;
    manifest.files = {"Brisvane.exe", "data/asset.bin"};
    manifest.dirs = {"data"};
    manifest.entries = {"/home/u/.local/share/applications/com.varnholtsoft.Tessaly.desktop"};
    // Formatting and then parsing must give back identical files, dirs and entries lists.
    const auto parsed = ParseManifest(FormatManifest(manifest));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->files, manifest.files);
    EXPECT_EQ(parsed->dirs, manifest.dirs);
    EXPECT_EQ(parsed->entries, manifest.entries);

    const std::string header = "Tessaly installation manifest 1\n";
    // Each body must be refused: absolute or escaping file paths, a parent dir, an empty name,
    // entries that are not absolute desktop files with the expected name, an unknown key, and a
    // line without an equals sign.
    for (const std::string& body :
         {std::string("file=/etc/passwd\n"), std::string("file=../outside\n"), std::string("file=data/../../outside\n"),
          std::string("dir=..\n"), std::string("file=\n"), std::string("entry=/home/u/.bashrc\n"),
          std::string("entry=relative/com.varnholtsoft.Tessaly.desktop\n"),
          std::string("entry=/a/../com.varnholtsoft.Tessaly.desktop\n"), std::string("remove=everything\n"),
          std::string("no equals sign\n")})
        EXPECT_FALSE(ParseManifest(header + body)) << body;
    // Without the header line even a valid file line is refused, and so is empty input.
    EXPECT_FALSE(ParseManifest("file=Brisvane.exe\n"));
    EXPECT_FALSE(ParseManifest(""));
}

TEST(DemoDesktopEntry, QuotesTheProgramSoThatEveryPathStartsIt)
{
    // Each expected Exec value is the path in double quotes with every percent sign doubled, while
    // $, backquote, double quote and backslash get a doubled backslash before them; a single
    // backslash therefore becomes four.
    const struct {
        std::string path;
        std::string exec;
    } cases[] = {
        {"/opt/Tessaly/Brisvane.exe", R"("/opt/Tessaly/Brisvane.exe")"},
        {"/home/u/My Apps/Brisvane.exe", R"("/home/u/My Apps/Brisvane.exe")"},
        {"/a/100%/b", R"("/a/100%%/b")"},
        {"/a/$HOME`x`/b", R"("/a/\\$HOME\\`x\\`/b")"},
        {"/a/\"q\"/b", R"("/a/\\"q\\"/b")"},
        {"/a/back\\slash", R"("/a/back\\\\slash")"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteExecArgument(c.path), c.exec) << c.path;
    // A path containing a line break yields no desktop entry at all.
    EXPECT_FALSE(DesktopEntryText("/a/line\nbreak/Brisvane.exe", "/a/icon.svg"));
}

} // namespace
