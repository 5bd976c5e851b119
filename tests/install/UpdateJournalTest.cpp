/*
 * Checks the update journal, which names an install folder, the folder holding its earlier copy,
 * and other files with whether each existed. Writing a journal and reading it back gives the same
 * values, and reading refuses text a restore must not act on. The file also checks which desktop
 * entries a manifest yields, and that no second earlier installation is kept while a journal is
 * still to be undone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "install/KeptInstallation.h"
#include "install/UpdateJournal.h"
#include "support/ScratchFolder.h"

using namespace Install;

namespace fs = std::filesystem;

TEST(UpdateJournal, ReadsBackWhatItWroteAndRefusesWhatARestoreMustNotTouch)
{
    // A non-ASCII path with blanks and quotes must come back unchanged.
    const UpdateJournal journal{
        L"/opt/Tessaly",
        L"/opt/.Tessaly.tessaly-kept",
        {{L"/home/a/.config/VarnholtSoft/Tessaly/registry.ini", true}, {L"/home/a/中文 \"quoted\"/x.desktop", false}}};
    const auto text = FormatUpdateJournal(journal);
    ASSERT_TRUE(text);
    const auto read = ParseUpdateJournal(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->installDir, journal.installDir);
    EXPECT_EQ(read->keptDir, journal.keptDir);
    ASSERT_EQ(read->files.size(), 2u);
    EXPECT_EQ(read->files[1].original, journal.files[1].original);
    EXPECT_FALSE(read->files[1].existed);

    // A line feed in either folder makes FormatUpdateJournal give nothing.
    EXPECT_FALSE(FormatUpdateJournal({L"/opt/Tes\nsaly", L"/opt/.Tes\nsaly.tessaly-kept", {}}));

    // The rows show the rules. Paths must be absolute and free of "..", and the kept folder must
    // be the install folder's sibling ".<name>.tessaly-kept". Files must be a count of 0 or more
    // matched by File<i> and Existed<i> lines, and Existed must be an accepted word, as "true" is
    // and "yes" is not.
    const struct {
        const char* name;
        const char* text;
    } refused[] = {
        {"empty", ""},
        {"a kept folder that is not the install directory's",
         "[Update]\nInstallDir=/opt/Tessaly\nKeptDir=/home/a\nFiles=0\n"},
        {"a relative install directory", "[Update]\nInstallDir=Tessaly\nKeptDir=.Tessaly.tessaly-kept\nFiles=0\n"},
        {"a file that climbs out", "[Update]\nInstallDir=/opt/Tessaly\nKeptDir=/opt/.Tessaly.tessaly-kept\nFiles=1\n"
                                   "File0=/opt/../etc/passwd\nExisted0=true\n"},
        {"a count without its files", "[Update]\nInstallDir=/opt/T\nKeptDir=/opt/.T.tessaly-kept\nFiles=2\n"},
        {"a count that is no number", "[Update]\nInstallDir=/opt/T\nKeptDir=/opt/.T.tessaly-kept\nFiles=-1\n"},
        {"a carriage return in a path, which no journal written holds",
         "[Update]\nInstallDir=/opt/T\nKeptDir=/opt/.T.tessaly-kept\nFiles=1\nFile0=/a\rb\nExisted0=true\n"},
        {"an existence that is no answer", "[Update]\nInstallDir=/opt/T\nKeptDir=/opt/.T.tessaly-kept\nFiles=1\n"
                                           "File0=/a\nExisted0=yes\n"},
    };
    for (const auto& c : refused) EXPECT_FALSE(ParseUpdateJournal(c.text)) << c.name;
}

TEST(DesktopEntriesOfManifest, TakesOnlyAbsoluteDesktopFiles)
{
    // Only "entry=" lines that are absolute, hold no "..", and end in ".desktop" are kept, in
    // their order; the header and "file=" lines give nothing.
    const auto entries = DesktopEntriesOfManifest("Tessaly installation manifest 1\n"
                                                  "file=Brisvane.exe\n"
                                                  "entry=/home/a/.local/share/applications/t.desktop\n"
                                                  "entry=relative/t.desktop\n"
                                                  "entry=/home/a/../../etc/t.desktop\n"
                                                  "entry=/home/a/.bashrc\n"
                                                  "entry=/home/a/Desktop/t.desktop\n");
    EXPECT_EQ(entries, (std::vector<std::wstring>{L"/home/a/.local/share/applications/t.desktop",
                                                  L"/home/a/Desktop/t.desktop"}));
}

TEST(KeepEarlierInstallation, KeepsNothingWhileAnotherUpdateIsStillToBeUndone)
{
    testing_support::ScratchFolder scratch;
    fs::create_directories(scratch / "Tessaly");
    std::ofstream(scratch / "Tessaly" / "Brisvane.exe") << "program";
    const fs::path journal = scratch / "state" / "update.journal";
    std::string error;
    // The first call copies the folder under keptDir/install and leaves the journal behind, so the
    // second call finds it and fails.
    const auto kept = KeepEarlierInstallation({(scratch / "Tessaly").wstring(), {}, journal}, error);
    ASSERT_TRUE(kept) << error;

    EXPECT_FALSE(KeepEarlierInstallation({(scratch / "Tessaly").wstring(), {}, journal}, error));
    EXPECT_NE(error.find("still to be undone"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(fs::path(kept->keptDir) / "install" / "Brisvane.exe")) << "the first copy stays";
}
