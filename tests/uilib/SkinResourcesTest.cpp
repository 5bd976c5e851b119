/*
 * Tests of the skin's file sources: SkinArchive reading 7z and zip bytes in memory, and the
 * process-wide skin source (folder, archive file, in-memory archive, module resource) that
 * CXmlDocument, LoadSkinFile and ReadSkinFile read through. The archives are made from kEntries by
 * MakeArchive. The SkinFiles fixture resets the global source to its scratch folder both before
 * and after each test, because the tests here change settings that outlast them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiTestSupport.h"
#include "uilib/ModuleResources.h"
#include "uilib/SkinArchive.h"
#include "uilib/SkinBuilder.h"
#include "uilib/SkinResources.h"
#include "uilib/XmlDocument.h"

namespace {

using namespace SkinUI;
using Format = SkinArchive::Format;

// Mixed-case names, nested paths, a non-ASCII path and an empty file exercise both lookup and
// error paths; the 64-byte entry is the one the size checks compare against.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"MainWnd.xml", "<Window size=\"300,200\"><Label name=\"l\"/></Window>"},
    {"exitTipWnd.xml", "<Window><Control name=\"exit\"/></Window>"},
    {"res/mainWnd/bg1.png", std::string(64, 'x')},
    {"res/\xe5\x9b\xbe/\xe5\x9b\xbe.png", "cjk"},
    {"empty.xml", ""},
};

TEST(SkinArchive, LooksUpEntriesIgnoringCaseAndSlashDirection)
{
    // Every check runs once for each format.
    for (const Format format : {Format::SevenZip, Format::Zip}) {
        const auto bytes = SkinUITest::MakeArchive(kEntries, format);
        const auto archive = SkinArchive::Open(bytes, format);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->Entries().size(), kEntries.size());
        // Backslashes, upper case and mixed separators all find the same 64-byte entry.
        for (const wchar_t* name : {L"res\\mainWnd\\bg1.png", L"RES/MAINWND/BG1.PNG", L"res/mainwnd\\bg1.png"}) {
            const SkinArchive::Entry* entry = archive->Find(name);
            ASSERT_NE(entry, nullptr) << static_cast<int>(format);
            EXPECT_EQ(entry->bytes.size(), 64u);
        }
        EXPECT_NE(archive->Find(L"ExitTipWnd.xml"), nullptr);
        // A non-ASCII path given as wide characters is found whatever the process locale.
        EXPECT_NE(archive->Find(L"res\\\u56fe\\\u56fe.png"), nullptr); // non-ASCII names in any locale
        // A name that is only a prefix of an entry's name does not match.
        EXPECT_EQ(archive->Find(L"res/mainWnd/bg1.pn"), nullptr);
        // A directory part alone is not an entry.
        EXPECT_EQ(archive->Find(L"res/mainWnd"), nullptr);
    }
}

TEST(SkinArchive, BadArchivesFailWithoutCrashing)
{
    const auto good = SkinUITest::MakeArchive(kEntries, Format::SevenZip);
    // Empty input and 100 bytes of the value 7 are both refused.
    EXPECT_EQ(SkinArchive::Open({}, Format::SevenZip), nullptr);
    EXPECT_EQ(SkinArchive::Open(std::vector<uint8_t>(100, 7), Format::SevenZip), nullptr);
    // 7z bytes opened as zip fail, because the format argument alone picks the reader.
    EXPECT_EQ(SkinArchive::Open(good, Format::Zip), nullptr); // the format switch decides the reader
    // A truncated archive may or may not open, but any entry marked extracted must hold exactly
    // its declared size.
    for (size_t cut : {size_t(10), size_t(32), good.size() / 2, good.size() - 1}) {
        const auto archive = SkinArchive::Open(std::span(good.data(), cut), Format::SevenZip);
        if (!archive) continue;
        for (const auto& entry : archive->Entries()) {
            if (!entry.extracted) continue;
            EXPECT_EQ(entry.bytes.size(), entry.size);
        }
    }
    auto corrupt = good;
    // Flips every seventh byte from offset 40 onward.
    for (size_t i = 40; i < corrupt.size(); i += 7) corrupt[i] ^= 0xFF;
    SkinArchive::Open(corrupt, Format::SevenZip); // any outcome but a crash
}

class SkinFiles : public ::testing::Test {
protected:
    void SetUp() override { SkinUITest::UseSkinFolder(folder.Path()); }
    // Resetting on teardown too keeps an archive set here from reaching tests that run later.
    void TearDown() override { SkinUITest::UseSkinFolder(folder.Path()); }
    SkinUITest::ScratchFolder folder;
};

TEST_F(SkinFiles, MarkupLoadErrorsOfArchives)
{
    // An empty message means the load must succeed. The two spellings of MainWnd.xml check that
    // lookup ignores case, and the cached flag does not change any result.
    SetArchiveFormat7z(true);
    folder.Write("skin.7z", SkinUITest::MakeArchive(kEntries, Format::SevenZip));
    folder.Write("broken.7z", std::string(50, 'z'));
    struct Case {
        const wchar_t* archive;
        bool cached;
        const wchar_t* file;
        const wchar_t* message;
    };
    for (const Case& c : {Case{L"skin.7z", true, L"mainwnd.xml", L""}, Case{L"skin.7z", false, L"MAINWND.XML", L""},
                          Case{L"skin.7z", true, L"nothing.xml", L"Could not find ziped file"},
                          Case{L"skin.7z", false, L"empty.xml", L"File is empty"},
                          Case{L"broken.7z", false, L"MainWnd.xml", L"Error opening zip file"},
                          Case{L"broken.7z", true, L"MainWnd.xml", L"Error opening zip file"},
                          Case{L"absent.7z", false, L"MainWnd.xml", L"Error opening zip file"}}) {
        SetSkinArchive(c.archive, c.cached);
        CXmlDocument doc;
        // LoadFromFile returns true exactly when the case expects no error message.
        EXPECT_EQ(doc.LoadFromFile(c.file), std::wstring(c.message).empty()) << c.archive << " " << c.file;
        EXPECT_EQ(doc.GetLastErrorMessage(), c.message) << c.archive << " " << c.file;
    }
}

TEST_F(SkinFiles, ZipArchivesWhenTheSwitchIsOff)
{
    SetArchiveFormat7z(false);
    folder.Write("skin.zip", SkinUITest::MakeArchive(kEntries, Format::Zip));
    // With the 7z switch off, the archive file is read as zip.
    SetSkinArchive(L"skin.zip", true);
    // A backslash path inside the zip archive is found.
    EXPECT_EQ(LoadSkinFile(L"res\\mainWnd\\bg1.png").size(), 64u);
}

TEST_F(SkinFiles, ImagesFallBackToAPathOfTheirOwn)
{
    const auto outside = folder.Write("elsewhere/pic.bin", std::string("abc"));
    // With an in-memory archive set, a full path to a file on disk still loads, and a missing path
    // gives empty bytes.
    SetSkinArchive(SkinUITest::MakeArchive(kEntries, Format::Zip));
    EXPECT_EQ(LoadSkinFile(outside.wstring()).size(), 3u);
    EXPECT_TRUE(LoadSkinFile(L"no/such/file").empty());
}

TEST_F(SkinFiles, MemoryArchiveIsDecodedOnceForTheProcess)
{
    SetArchiveFormat7z(true);
    SetSkinArchive(SkinUITest::MakeArchive(kEntries, Format::SevenZip));
    // An in-memory archive reports the name "membuffer".
    EXPECT_EQ(GetSkinArchiveName(), L"membuffer");
    // A second in-memory archive is ignored while the first is held.
    SetSkinArchive(SkinUITest::MakeArchive({{"other.xml", "<A/>"}}, Format::SevenZip));
    // The second archive was ignored, so its only entry is missing.
    EXPECT_EQ(ReadSkinFile(L"other.xml", 100).status, SkinFileStatus::EntryMissing);
    // The second argument acts as a byte limit: the 49-byte MainWnd.xml is too large for 10 and
    // fits in 100.
    EXPECT_EQ(ReadSkinFile(L"MainWnd.xml", 10).status, SkinFileStatus::TooLarge);
    EXPECT_EQ(ReadSkinFile(L"MainWnd.xml", 100).status, SkinFileStatus::Ok);
}

TEST_F(SkinFiles, SkinFolderGetsOneTrailingSeparator)
{
    // A "/" is appended when no separator ends the path. A trailing backslash counts as one, and
    // an empty folder stays empty.
    SetSkinFolder(L"/some/dir");
    EXPECT_EQ(GetSkinFolder(), L"/some/dir/");
    SetSkinFolder(L"/some/dir\\");
    EXPECT_EQ(GetSkinFolder(), L"/some/dir\\");
    SetSkinFolder(L"");
    EXPECT_EQ(GetSkinFolder(), L"");
}

TEST_F(SkinFiles, EmbeddedSkinIsFoundByIdAndType)
{
    // The module holds a resource of type ZIPRES with id 147; the type is matched without regard
    // to case, and another id or type gives nothing.
    const auto bytes = FindModuleResource(L"ZIPRES", 147);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(FindModuleResource(L"zipres", 147).empty());
    EXPECT_TRUE(FindModuleResource(L"ZIPRES", 148).empty());
    EXPECT_TRUE(FindModuleResource(L"XML", 147).empty());
    SetArchiveFormat7z(true);
    SetSkinArchive(bytes);
    SkinUITest::Window w(10, 10);
    CSkinBuilder builder;
    // The file name is resolved inside the archive set just above.
    ControlPtr root = builder.Create(L"MainWnd.xml", nullptr, &w.manager);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    w.Attach(std::move(root));
    // Attaching the root applies the skin's window size of 600 by 400.
    EXPECT_EQ(w.host.GetClientSize(), (SIZE{600, 400}));
    EXPECT_NE(w.manager.FindControl(L"mainTabLt"), nullptr);
    EXPECT_NE(w.manager.FindControl(L"installPrg"), nullptr);
}

} // namespace
