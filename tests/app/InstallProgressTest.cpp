/*
 * Checks how InstallProgress maps download and installation fractions to a whole percent, and what
 * SilentProgress writes, as plain lines or one rewritten terminal line, captured through an
 * in-memory stream.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/InstallProgress.h"
#include "app/SilentProgress.h"

using namespace App;

TEST(InstallProgress, SplitsTheBarBetweenDownloadAndInstallation)
{
    // With a download share of 0.7, half the download is 0.5 × 70 = 35 percent.
    InstallProgress bar(0.7);
    EXPECT_EQ(bar.OnDownloadProgress(0.5), 35);
    EXPECT_EQ(bar.OnDownloadProgress(1.0), 70);
    // every installation event moves on by 15% of the rest, up to 95%, or to what the
    // package reports when that is more
    EXPECT_EQ(bar.OnInstallProgress(0.0), 74);
    EXPECT_EQ(bar.OnInstallProgress(0.0), 78); // 78.999... in doubles: the integer part is kept
    EXPECT_EQ(bar.OnInstallProgress(0.0), 83);
    // A report of 0.9 is 70 + 0.9 × 30 = 97, more than a step would give.
    EXPECT_EQ(bar.OnInstallProgress(0.9), 97);
    EXPECT_EQ(bar.OnInstallProgress(0.0), 98);
    EXPECT_EQ(bar.OnInstallProgress(1.0), 100);
}

namespace {

// What the progress display writes while `show` drives it.
std::string Shown(bool isTerminal, const std::function<void(SilentProgress&)>& show)
{
    char* text = nullptr;
    size_t size = 0;
    // The buffer and size are set only once the stream is flushed or closed, so they are read
    // after fclose; the inner scope ends the display first so whatever it writes on destruction is
    // kept.
    std::FILE* out = open_memstream(&text, &size);
    {
        SilentProgress progress(out, isTerminal);
        show(progress);
    }
    std::fclose(out);
    std::string shown(text, size);
    std::free(text);
    return shown;
}

} // namespace

TEST(SilentProgress, WritesPlainLinesPerPhaseAndTenthWithoutATerminal)
{
    const std::string shown = Shown(false, [](SilentProgress& progress) {
        progress.Phase("Downloading");
        progress.Update(3, 2.5 * 1024 * 1024);
        progress.Update(7, 1024);
        progress.Update(12, 1024);
        progress.Line("Message: hello");
        progress.Phase("Installing");
        progress.Update(100);
        progress.Finish();
    });
    EXPECT_EQ(shown, "Downloading  0%\n"
                     "Downloading  12%  1 KB/s\n"
                     "Message: hello\n"
                     "Installing  12%\n"
                     "Installing  100%\n");
}

TEST(SilentProgress, RewritesOneLineOnATerminal)
{
    const std::string shown = Shown(true, [](SilentProgress& progress) {
        progress.Phase("Downloading");
        progress.Update(35, 4.2 * 1024 * 1024);
        progress.Finish();
    });
    // "\r\033[K" returns to the line start and erases it before each write.
    EXPECT_EQ(shown, "\r\033[KDownloading  0%\r\033[KDownloading  35%  4.2 MB/s\n");
}
