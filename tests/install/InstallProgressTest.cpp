#include <gtest/gtest.h>

#include "install/InstallProgress.h"

using namespace Install;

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
