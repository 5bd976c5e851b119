// The folder dialog of the custom page is modal: the window takes no input while it is
// open, and takes it again however the dialog ends.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "MainWndFixture.h"

namespace {

using MainWndFolderDialogTest = MainWndTesting::MainWndFixture;

TEST_F(MainWndFolderDialogTest, TheWindowIsDisabledWhileTheDialogIsOpenAndEnabledWhenItEnds)
{
    std::function<void(std::optional<std::wstring>)> answer;
    services.browseFolder = [&](const std::wstring&, std::function<void(std::optional<std::wstring>)> done, uint64_t) {
        answer = std::move(done);
        return true;
    };
    for (const std::optional<std::wstring>& chosen :
         {std::optional<std::wstring>(), std::optional<std::wstring>(L"/d")}) {
        Open();
        ClickOn(L"customeBtn");
        Pump();
        ClickOn(L"chDirBtn");
        Pump();
        ASSERT_TRUE(answer);
        EXPECT_FALSE(System().IsEnabled(window->GetHWND()));
        ClickOn(L"backBtn"); // behind the dialog: nothing happens
        Pump();
        EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kCustomPage);
        answer(chosen);
        answer = nullptr;
        Pump();
        EXPECT_TRUE(System().IsEnabled(window->GetHWND()));
        EXPECT_EQ(Find(L"installDirEdit")->GetText(), chosen ? L"/d/Tessaly" : L"/opt/Tessaly");
    }
}

} // namespace
