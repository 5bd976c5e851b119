#include <gtest/gtest.h>

#include "app/InstallProgress.h"
#include "app/SilentProgress.h"

TEST(InstallProgress, SplitsTheBarBetweenDownloadAndInstallation)
{
    InstallProgress bar(0.7);
    EXPECT_EQ(bar.OnDownloadProgress(0.5), 35);
    EXPECT_EQ(bar.OnDownloadProgress(1.0), 70);
    // every installation event moves on by 15% of the rest, up to 95%, or to what the
    // package reports when that is more
    EXPECT_EQ(bar.OnInstallProgress(0.0), 74);
    EXPECT_EQ(bar.OnInstallProgress(0.0), 78); // 78.999... in doubles: the integer part is kept
    EXPECT_EQ(bar.OnInstallProgress(0.0), 83);
    EXPECT_EQ(bar.OnInstallProgress(0.9), 97);
    EXPECT_EQ(bar.OnInstallProgress(0.0), 98);
    EXPECT_EQ(bar.OnInstallProgress(1.0), 100);
}

TEST(SilentProgress, WritesPlainLinesPerPhaseAndTenthWithoutATerminal)
{
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        SilentProgress progress(out, false);
        progress.Phase("Downloading");
        progress.Update(3, 2.5 * 1024 * 1024);
        progress.Update(7, 1024);
        progress.Update(12, 1024);
        progress.Line("Message: hello");
        progress.Phase("Installing");
        progress.Update(100);
        progress.Finish();
    }
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), "Downloading  0%\n"
                                       "Downloading  12%  1 KB/s\n"
                                       "Message: hello\n"
                                       "Installing  12%\n"
                                       "Installing  100%\n");
    std::free(text);
}

TEST(SilentProgress, RewritesOneLineOnATerminal)
{
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        SilentProgress progress(out, true);
        progress.Phase("Downloading");
        progress.Update(35, 4.2 * 1024 * 1024);
        progress.Finish();
    }
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), "\r\033[KDownloading  0%\r\033[KDownloading  35%  4.2 MB/s\n");
    std::free(text);
}
