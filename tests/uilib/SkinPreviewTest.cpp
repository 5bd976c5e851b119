/*
 * Runs the skin-preview tool as a child process and checks its exit code, the lines it prints for
 * --layout, and the PNG it writes. Preview launches the tool, reads stdout and then stderr to
 * their ends, and waits up to 20 seconds for the tool to exit; no exit within that time gives the
 * code -1. The tests cover a folder skin, the built archive, a page switch with an attribute
 * override, and markup that does not parse.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "UiTestSupport.h"
#include "platform/FileDescriptor.h"
#include "uilib/ImageDecoder.h"
#include "utils/ChildProcess.h"

namespace {

struct ToolRun {
    // Stays -1 when WaitForExit reports no exit.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(platform::FileDescriptor& fd)
{
    std::string text;
    char buffer[4096];
    // The loop stops at end of file (0) or at an error (negative) and keeps whatever was read
    // before that.
    for (long n; (n = platform::ReadSome(fd.Get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Runs build/skin-preview with the arguments.
ToolRun Preview(const std::wstring& arguments)
{
    const std::filesystem::path tool = SKIN_PREVIEW_PATH;
    Utils::ChildProcess child;
    // The tool's path is quoted so that spaces in it survive, and the arguments are appended
    // unchanged.
    child.Launch(L"\"" + tool.wstring() + L"\" " + arguments);
    ToolRun run;
    // stdout is drained to its end first, then stderr.
    run.out = ReadAll(child.OutPipe().ReadEnd());
    run.err = ReadAll(child.ErrPipe().ReadEnd());
    // No exit within 20000 ms makes value_or give -1.
    run.exitCode = child.WaitForExit(20000).value_or(-1);
    return run;
}

class SkinPreview : public ::testing::Test {
protected:
    SkinUITest::ScratchFolder folder;
    // Wraps a path in double quotes for the command line.
    std::wstring Q(const std::filesystem::path& p) { return L"\"" + p.wstring() + L"\""; }
};

TEST_F(SkinPreview, RendersAFolderSkinAndPrintsTheLayout)
{
    folder.Write("skin/Wnd.xml",
                 "<Window size=\"120,80\"><VerticalLayout name=\"root\" bkcolor=\"#FF0000FF\">"
                 "<HorizontalLayout height=\"46\"><Control name=\"a\"/><Button name=\"b\" width=\"40\"/>"
                 "<Control name=\"c\"/></HorizontalLayout></VerticalLayout></Window>");
    const auto png = folder.Path() / "out.png";
    const ToolRun run = Preview(L"--folder " + Q(folder.Path() / "skin") + L" Wnd.xml " + Q(png) + L" --layout");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only named controls print. b is 40 wide, so the two unsized controls split the remaining 120
    // - 40 = 80 into 40 each: a 0-40, b 40-80, c 80-120, all 46 high. root fills the whole 120x80
    // window.
    EXPECT_EQ(run.out, "root 0,0,120,80\na 0,0,40,46\nb 40,0,80,46\nc 80,0,120,46\n");
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = SkinUI::DecodeImageBytes(bytes, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitmap.width, 120);
    EXPECT_EQ(image->bitmap.height, 80);
    // (60, 70) lies below the 46-pixel row, so it shows root's bkcolor.
    EXPECT_EQ(image->bitmap.At(60, 70), 0xFF0000FFu);
}

TEST_F(SkinPreview, RendersTheBuiltSkinArchive)
{
    const auto png = folder.Path() / "main.png";
    const ToolRun run =
        Preview(L"--archive " + Q(std::filesystem::path(SKIN_ARCHIVE_PATH)) + L" MainWnd.xml " + Q(png) + L" --layout");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The archive's skin prints many lines, so single lines are searched for instead of comparing
    // the whole output.
    EXPECT_NE(run.out.find("winCtn 0,0,600,400\n"), std::string::npos);
    EXPECT_NE(run.out.find("mainTabLt 0,40,600,400\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(png));
}

// The line "name l,t,r,b" of a named control in the --layout output.
std::string LayoutLine(const std::string& layout, const std::string& name)
{
    // Searching for "\n" + name + " " skips the first line and does not match a name that merely
    // starts with the one asked for.
    const size_t at = layout.find("\n" + name + " ");
    if (at == std::string::npos) return {};
    // With no newline after the match, find gives npos and substr takes the rest of the text.
    return layout.substr(at + 1, layout.find('\n', at + 1) - at - 1);
}

TEST_F(SkinPreview, TheMainWindowsTitleStaysPutWhenTheTitleBarButtonsAreHidden)
{
    const std::wstring archive = L"--archive " + Q(std::filesystem::path(SKIN_ARCHIVE_PATH)) + L" MainWnd.xml ";
    const ToolRun shown = Preview(archive + Q(folder.Path() / "a.png") + L" --layout");
    const ToolRun hidden =
        Preview(archive + Q(folder.Path() / "b.png") + L" --layout --page 2 --attr titleGrpCtn:visible=false");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    ASSERT_EQ(hidden.exitCode, 0) << hidden.err;
    // Checking for a non-empty line first keeps the equality below from passing on two missing
    // lines.
    EXPECT_NE(LayoutLine(shown.out, "softNameLbl"), "");
    EXPECT_EQ(LayoutLine(hidden.out, "softNameLbl"), LayoutLine(shown.out, "softNameLbl"));
}

TEST_F(SkinPreview, BadMarkupReportsMessageAndLocation)
{
    // A hyphen inside an attribute name is a parse error.
    folder.Write("bad.xml", "<Window><Label a-b=\"1\"/></Window>");
    const ToolRun run = Preview(L"--folder " + Q(folder.Path()) + L" bad.xml " + Q(folder.Path() / "x.png"));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("Error while parsing attributes"), std::string::npos) << run.err;
    // stderr quotes the markup from the failing position onward.
    EXPECT_NE(run.err.find("-b=\"1\"/></Window>"), std::string::npos) << run.err;
    // No image is written when the skin fails.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x.png"));

    // Missing the markup and output arguments gives exit code 2.
    EXPECT_EQ(Preview(L"--folder " + Q(folder.Path())).exitCode, 2);
}

} // namespace
