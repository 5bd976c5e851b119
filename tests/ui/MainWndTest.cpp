// The main window built from the skin the program carries, on the dummy video driver, with
// the machine and the installation stood in for: its pages, clicks, checks before an
// installation, the installation's events and the finish.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MainWndFixture.h"
#include "platform/CodePage.h"
#include "ui/SkinDescriptor.h"
#include "uilib/ComboUI.h"
#include "uilib/LanguageStrings.h"
#include "uilib/TabLayoutUI.h"

namespace {

using MainWndTest = MainWndTesting::MainWndFixture;

TEST_F(MainWndTest, EachPageShowsItsBackgroundTitleAndButtons)
{
    Open();
    auto* tabs = static_cast<SkinUI::CTabLayoutUI*>(Find(L"mainTabLt")->GetInterface(L"TabLayout"));
    ASSERT_NE(tabs, nullptr);
    struct Row {
        int page;
        const wchar_t* background;
        bool backShown;
        bool titleButtonsShown;
    };
    // Page 0 runs last so the window ends on the start page. The back button shows only on page 1,
    // and the title buttons hide only on page 2.
    for (const Row r : {Row{1, L"res\\mainWnd\\bg2.png", true, true}, Row{2, L"res\\mainWnd\\bg3.png", false, false},
                        Row{3, L"res\\mainWnd\\bg4.png", false, true}, Row{0, L"res\\mainWnd\\bg1.png", false, true}}) {
        SCOPED_TRACE(r.page);
        tabs->SelectItem(r.page);
        Pump();
        EXPECT_EQ(Find(L"winCtn")->GetBkImage(), r.background);
        EXPECT_EQ(Find(L"backBtn")->IsVisible(), r.backShown);
        EXPECT_EQ(Find(L"titleGrpCtn")->IsVisible(), r.titleButtonsShown);
    }
    // The edit holds the default directory the fixture supplies.
    EXPECT_EQ(Find(L"installDirEdit")->GetText(), L"/opt/Tessaly");
}

TEST_F(MainWndTest, QuickInstallNeedsTheTreatyAndADoubleClickStartsOneInstallation)
{
    Open();
    // With the treaty unticked, the click shows the tip label and starts nothing.
    TickTreaty(false);
    ClickOn(L"defaultInstallBtn");
    Pump();
    EXPECT_TRUE(Find(L"tipLbl")->IsVisible());
    EXPECT_TRUE(started.empty());

    TickTreaty(true);
    ClickOn(L"defaultInstallBtn");
    ClickOn(L"defaultInstallBtn"); // before the first "install" notification is delivered
    Pump();
    // Two quick clicks still give a single started installation.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].directory, L"/opt/Tessaly");
    // The shipped skin's language combo hands the package the window's language.
    EXPECT_EQ(started[0].languageCode, L"zh-CN");
    // Index 1 is the shipped skin's starting language, whose code is zh-CN.
    EXPECT_EQ(window->GetLanguage(), 1);
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kProgressPage);
    // A normal start shows no message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWndTest, TheShippedLanguageListSwitchesTheWindowAndThePackagesLanguage)
{
    Open();
    auto* combo = static_cast<SkinUI::CComboUI*>(Find(L"languageCombo")->GetInterface(L"Combo"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 15) << "every language of the table, in its order";
    EXPECT_EQ(combo->GetCurSel(), 1);
    const auto shown = [&](const wchar_t* name) { return SkinUI::SubstituteLanguageTokens(Find(name)->GetText()); };
    EXPECT_EQ(shown(L"defaultInstallBtn"), L"立即安装");

    combo->SelectItem(5); // as the list does when a person picks "Deutsch"
    Pump();
    EXPECT_EQ(window->GetLanguage(), 5);
    EXPECT_EQ(shown(L"defaultInstallBtn"), L"Jetzt installieren");
    EXPECT_EQ(combo->ItemText(combo->GetCurSel()), L"Deutsch") << "the box shows the current language";
    // The installation's checks answer in it.
    freeBytes = 1024;
    TickTreaty(true);
    ClickOn(L"defaultInstallBtn");
    Pump();
    EXPECT_EQ(boxes.back(), "MessageBox2Wnd.xml Auf diesem Laufwerk ist weniger als 1 GB frei. Bitte wählen Sie "
                            "einen anderen Ordner.");
    EXPECT_TRUE(started.empty());
    // 10 GB passes the check, so InstallFromPageZero starts one installation.
    freeBytes = 10 * 1073741824ull;
    InstallFromPageZero();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].languageCode, L"de-DE");
    // The window's own messages follow as well.
    Event(IST_CODE_FAIL, 0, L"");
    EXPECT_EQ(boxes.back(), "MessageBox2Wnd.xml Installation fehlgeschlagen");
}

TEST_F(MainWndTest, TheLanguageListInTheTitleRowIsPressedNotDragged)
{
    Open();
    SkinUI::CControlUI* combo = Find(L"languageCombo");
    ASSERT_NE(combo, nullptr);
    // GetPos is in client coordinates, so the frame's left and top are added to hit the list's
    // centre in screen coordinates.
    const auto pos = combo->GetPos();
    const platform::Rect frame = System().GetWindowRect(window->GetHWND());
    const platform::LResult hit = System().SendMessage(
        window->GetHWND(), platform::WM_NCHITTEST, 0,
        platform::MakeLParam(frame.left + (pos.left + pos.right) / 2, frame.top + (pos.top + pos.bottom) / 2));
    EXPECT_EQ(hit, platform::HTCLIENT) << "the title row drags the window, but not from the list";
}

TEST_F(MainWndTest, CustomInstallChecksTheDirectoryAndItsFreeSpace)
{
    struct Case {
        const wchar_t* typed;
        uint64_t freeBytes;
        std::string box; // empty: no message
        bool installs;
    };
    // The minimum is one binary gigabyte: 99/100 of it is refused, and exactly 1073741824 bytes is
    // accepted.
    const uint64_t gb = 1073741824ull;
    const Case cases[] = {
        {L"/bad", 10 * gb, "MessageBox2Wnd.xml 无效路径", false},
        {L"/data/T", gb * 99 / 100, "MessageBox2Wnd.xml 当前磁盘剩余空间低于1GB，请修改安装路径", false},
        {L"/data/T", gb, "", true},
        {L"/opt/Tessaly/", 10 * gb, "", true}, // the default directory, spelled with a slash
        {L"/data/软件/Tessaly", 10 * gb, "", true},
        // Neither an emptied field nor a relative path means the default directory.
        {L"", 10 * gb, "MessageBox2Wnd.xml 无效路径", false},
        {L"apps/Tessaly", 10 * gb, "MessageBox2Wnd.xml 无效路径", false},
        {L"~/apps/Tessaly", 10 * gb, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToMultiByte(c.typed, Utils::CP_UTF8));
        boxes.clear();
        started.clear();
        created.clear();
        freeBytes = c.freeBytes;
        Open();
        ClickOn(L"customeBtn");
        Pump();
        ASSERT_EQ(window->GetCurrentPage(), CMainWnd::kCustomPage);
        Find(L"installDirEdit")->SetText(c.typed);
        ClickOn(L"customeInstallBtn");
        Pump();
        // Only the first box is compared; when no box was shown, the result reads as an empty
        // string.
        EXPECT_EQ(boxes.empty() ? std::string() : boxes.front(), c.box);
        EXPECT_EQ(started.size(), c.installs ? 1u : 0u);
        EXPECT_EQ(window->GetCurrentPage(), c.installs ? CMainWnd::kProgressPage : CMainWnd::kCustomPage);
        // The button is enabled again after every outcome, whether accepted or refused.
        EXPECT_TRUE(Find(L"customeInstallBtn")->IsEnabled());
        // A trailing slash is dropped from the started directory.
        if (c.installs && std::wstring(c.typed) == L"/opt/Tessaly/") {
            EXPECT_EQ(started[0].directory, L"/opt/Tessaly");
        }
        // A leading ~ is expanded to the home folder the fixture reports.
        if (c.installs && std::wstring(c.typed) == L"~/apps/Tessaly") {
            EXPECT_EQ(started[0].directory, L"/home/u/apps/Tessaly");
        }
        // Applies only to the empty and relative cases.
        if (c.typed[0] != L'/' && !c.installs) {
            EXPECT_TRUE(created.empty()) << "nothing is created for a refused path";
        }
    }
}

TEST_F(MainWndTest, ProgressArithmeticAndTheLongWaitText)
{
    Open();
    InstallFromPageZero();
    Event(DL_CODE_START);
    Event(DL_CODE_PROGRESS, 0.5);
    // Download progress fills 0 to 70 %: 0.5 gives 35, and 0.6 gives 42.
    EXPECT_EQ(Percent(), 35);
    EXPECT_EQ(ProgressText(), "正在安装中:35%，请稍候...");
    // Once 61 s of the fake clock have passed, the wait wording of the text changes.
    nowMs += 61000;
    Event(DL_CODE_PROGRESS, 0.6);
    EXPECT_EQ(ProgressText(), "正在安装中:42%，请耐心等待...");
    Event(IST_CODE_PROGRESS, 0);
    // Installation progress starts above 70. At 0 the bar shows 74, while a reported 0.9 gives 70
    // + 0.9 × 30 = 97.
    EXPECT_EQ(Percent(), 74);
    Event(IST_CODE_PROGRESS, 0.9); // a reported value above the steps wins
    EXPECT_EQ(Percent(), 97);
}

TEST_F(MainWndTest, ClosingAsksOnTheFirstPagesIsIgnoredWhileInstallingAndIsAtOnceOnTheFinish)
{
    Open();
    // Cancel on the exit tip keeps the window open.
    answers = {CMessageBoxWnd::kCancel};
    ClickOn(L"closebtn");
    Pump();
    EXPECT_EQ(boxes, std::vector<std::string>{"ExitTipWnd.xml -"});
    EXPECT_TRUE(System().IsWindow(window->GetHWND()));

    InstallFromPageZero();
    // During the installation, both a posted WM_CLOSE and a close request from input are ignored.
    window->PostMessage(platform::WM_CLOSE, 1);
    Input().CloseRequest(window->GetHWND());
    Pump();
    EXPECT_TRUE(System().IsWindow(window->GetHWND()));

    Event(IST_CODE_SUCCESS);
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kFinishPage);
    // Success moves to the finish page with the bar at 100.
    EXPECT_EQ(Percent(), 100);
    ClickOn(L"closebtn");
    Pump();
    EXPECT_EQ(boxes.size(), 1u); // no second question
    EXPECT_TRUE(window->GetHWND().IsNull());
}

TEST_F(MainWndTest, TheExitTipsOkClosesTheInstaller)
{
    Open();
    answers = {CMessageBoxWnd::kOk};
    ClickOn(L"closebtn");
    Pump();
    EXPECT_TRUE(window->GetHWND().IsNull());
}

TEST_F(MainWndTest, FailuresShowTheirMessagesAndGoBack)
{
    Open();
    InstallFromPageZero();
    Event(IST_CODE_PROGRESS, 0.9);
    Event(IST_CODE_FAIL, 0, L"");
    // A failure after a high installation fraction resets the bar and its text to 0 and returns to
    // the quick page.
    EXPECT_EQ(boxes.back(), "MessageBox2Wnd.xml 安装失败");
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kQuickPage);
    EXPECT_EQ(Percent(), 0);
    EXPECT_EQ(ProgressText(), "正在安装中:0%，请稍候...");

    // A failed download offers to try again; "重新安装" starts the same road once more.
    InstallFromPageZero();
    answers = {CMessageBoxWnd::kOk};
    Event(DL_CODE_FAIL);
    EXPECT_EQ(boxes.back(), "NetworkTipWnd.xml -");
    Pump();
    // Three starts in all: the first run, the second run, and the retry after Ok on the network
    // tip.
    EXPECT_EQ(started.size(), 3u);
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kProgressPage);

    const std::wstring longText(10000, L'长');
    Event(Install::INFO_CODE_MESSAGE, 0, (longText + L"\r\nline").c_str());
    // Only the prefix is compared: a long multi-line message uses the MessageBox1Wnd skin.
    EXPECT_EQ(boxes.back().substr(0, 19), "MessageBox1Wnd.xml ");
}

TEST_F(MainWndTest, TheStartupStyleDecidesWhoStartsTheProduct)
{
    struct Case {
        int style;
        bool atFinish;
        bool byButton;
    };
    // Non-startup starts nothing. Auto-startup starts the program when success arrives.
    // User-startup starts it only from openProduceBtn. In every case the window is gone after the
    // button.
    for (const Case c : {Case{CMainWnd::kNonStartup, false, false}, Case{CMainWnd::kAutoStartup, true, false},
                         Case{CMainWnd::kUserStartup, false, true}}) {
        SCOPED_TRACE(c.style);
        launched.clear();
        // The program is listed as an existing file, since only an existing program is started
        // (see the next test).
        existingFiles = {L"/opt/Tessaly/Brisvane"};
        Open();
        InstallFromPageZero();
        Event(Install::INFO_CODE_EXEPATH, 0, L"/opt/Tessaly/Brisvane");
        Event(Install::INFO_CODE_STARTUPSTYLE, c.style);
        Event(IST_CODE_SUCCESS);
        EXPECT_EQ(launched.size(), c.atFinish ? 1u : 0u);
        ClickOn(L"openProduceBtn");
        Pump();
        EXPECT_EQ(launched.size(), (c.atFinish || c.byButton) ? 1u : 0u);
        if (!launched.empty()) {
            EXPECT_EQ(launched[0], L"/opt/Tessaly/Brisvane");
        }
        EXPECT_TRUE(window->GetHWND().IsNull());
    }
}

TEST_F(MainWndTest, LaunchingOpensARealStartAddressAndStartsOnlyAProgramThatExists)
{
    struct Case {
        const wchar_t* startUrl;
        bool exeExists;
        std::vector<std::wstring> opened;
        std::vector<std::wstring> launched;
    };
    const std::wstring exe = L"/opt/Tessaly/Brisvane";
    // A real start address is opened even when the program is missing, and the program is started
    // only when it exists.
    const Case cases[] = {
        {L"https://example.org/welcome", true, {L"https://example.org/welcome"}, {exe}},
        {L"http:", true, {}, {exe}}, // five characters are no address
        {L"https://example.org/welcome", false, {L"https://example.org/welcome"}, {}},
        {L"", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToMultiByte(c.startUrl, Utils::CP_UTF8));
        opened.clear();
        launched.clear();
        existingFiles.clear();
        if (c.exeExists) existingFiles.insert(exe);
        Open();
        InstallFromPageZero();
        Event(Install::INFO_CODE_EXEPATH, 0, exe.c_str());
        Event(Install::INFO_CODE_STARTURL, 0, c.startUrl);
        Event(Install::INFO_CODE_STARTUPSTYLE, CMainWnd::kAutoStartup);
        Event(IST_CODE_SUCCESS);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(launched, c.launched);
    }
}

TEST_F(MainWndTest, TheLaunchPumpPassesTheQuitRequestOnAndEndsWithTheWindow)
{
    existingFiles = {L"/opt/Tessaly/Brisvane"};
    clockStep = 1; // a pump that does not end early reads the clock about 100 times
    int clockReads = 0;
    bool closeWhileWaiting = false;
    // Every clock read advances the fake time by clockStep. When closeWhileWaiting is set, the
    // next read posts WM_CLOSE once and clears the flag.
    services.nowMs = [&] {
        ++clockReads;
        if (std::exchange(closeWhileWaiting, false)) window->PostMessage(platform::WM_CLOSE, 1);
        return nowMs += clockStep;
    };
    Open();
    InstallFromPageZero();
    Event(Install::INFO_CODE_EXEPATH, 0, L"/opt/Tessaly/Brisvane");
    Event(Install::INFO_CODE_STARTUPSTYLE, CMainWnd::kAutoStartup);

    // The quit request arrives while the finish waits; the loop outside must still see it.
    window->EventPoster()(IST_CODE_SUCCESS, 0, L"");
    System().PostQuitMessage(7);
    clockReads = 0;
    platform::Message message;
    ASSERT_TRUE(System().PeekMessage(message, 0));
    // Dispatching the event runs the launch wait. The wait ends early on the quit request instead
    // of reading the clock about 100 times, and leaves WM_QUIT with its code 7 for the outer loop.
    System().DispatchMessage(message);
    EXPECT_LT(clockReads, 10);
    EXPECT_EQ(launched, std::vector<std::wstring>{L"/opt/Tessaly/Brisvane"});
    ASSERT_TRUE(System().PeekMessage(message, 0));
    EXPECT_EQ(message.message, platform::WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);

    // The button's launch while the window is being closed: the pump ends with it, the
    // product still starts.
    Event(Install::INFO_CODE_STARTUPSTYLE, CMainWnd::kUserStartup);
    launched.clear();
    ClickOn(L"openProduceBtn");
    // Set after the click so that the WM_CLOSE lands while the launch wait is reading the clock.
    closeWhileWaiting = true;
    clockReads = 0;
    Pump();
    EXPECT_LT(clockReads, 10);
    EXPECT_EQ(launched, std::vector<std::wstring>{L"/opt/Tessaly/Brisvane"});
    EXPECT_TRUE(window->GetHWND().IsNull());
}

TEST_F(MainWndTest, AnEarlierInstallationIsUpdatedOpenedOrLeftAsTheUserAnswers)
{
    struct Case {
        const char* what;
        bool anew;
        const wchar_t* running;
        std::deque<int> answers;
        std::vector<std::string> boxes;
        bool installs;
        bool opensProduct;
        bool closes;
    };
    const std::string tip = "InstalledPathTipWnd.xml -";
    const std::string productRunning = "MessageBox1Wnd.xml 安装程序检测到Tessaly\r\n正在运行，请退出程序后再安装";
    // Ok on the tip updates in the earlier folder; Cancel opens the earlier product and closes;
    // any other click just closes. A running product shows the running message and closes without
    // the tip, while installAnew skips both. For the last process name, Ok on the tip still leads
    // to the running message and no installation.
    const Case cases[] = {
        {"update", false, L"", {CMessageBoxWnd::kOk}, {tip}, true, false, false},
        {"open the software", false, L"", {CMessageBoxWnd::kCancel}, {tip}, false, true, true},
        {"closed", false, L"", {CMessageBoxWnd::kOtherClick}, {tip}, false, false, true},
        {"product running", false, L"Brisvane.exe", {}, {productRunning}, false, false, true},
        {"InsNew", true, L"Brisvane.exe", {}, {}, true, false, false},
        {"uninstaller copy running",
         false,
         L"Tessaly_un_tsy.exe",
         {CMessageBoxWnd::kOk},
         {tip, productRunning},
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.existingInstallPath = L"/home/u/Tessaly";
        services.installAnew = c.anew;
        running = c.running;
        answers = c.answers;
        boxes.clear();
        started.clear();
        launched.clear();
        Open();
        window->OnOpened();
        Pump();
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(started.size(), c.installs ? 1u : 0u);
        if (c.installs && !started.empty()) {
            EXPECT_EQ(started[0].directory, L"/home/u/Tessaly");
        }
        EXPECT_EQ(launched, c.opensProduct ? std::vector<std::wstring>{L"/home/u/Tessaly/Brisvane.exe"}
                                           : std::vector<std::wstring>{});
        EXPECT_EQ(window->GetHWND().IsNull(), c.closes);
    }
}

TEST_F(MainWndTest, WithoutAnEarlierInstallationTheWindowJustWaits)
{
    Open();
    window->OnOpened();
    Pump();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kQuickPage);
}

TEST_F(MainWndTest, TheNetworkIsProbedOnAWorkerBeforeAnInstallationWhenConfigured)
{
    // The worker reads probeAnswer each time it probes; this first value is refused.
    uint32_t probeAnswer = 0x10000; // not usable
    std::thread::id probedOn;
    services.checkNetworkFirst = true;
    services.checkNetwork = [&] {
        probedOn = std::this_thread::get_id();
        return probeAnswer;
    };
    Open();
    TickTreaty(true);
    ClickOn(L"defaultInstallBtn");
    // The probe runs off the UI thread, so a fixed span is pumped instead of a single Pump.
    PumpFor(50);
    EXPECT_EQ(boxes, std::vector<std::string>{"MessageBox2Wnd.xml 当前网络环境较差，请在网络通畅时进行安装"});
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kQuickPage);
    // The probe ran on a thread other than the test's.
    EXPECT_NE(probedOn, std::this_thread::get_id());

    probeAnswer = 0x3; // usable, whatever the connectivity flags say
    ClickOn(L"defaultInstallBtn");
    PumpFor(50);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kProgressPage);
}

TEST_F(MainWndTest, TheChosenFolderGetsTheProductsFolderName)
{
    std::optional<std::wstring> answer;
    // The answer is delivered from another thread, and the join waits for it before browseFolder
    // returns true.
    services.browseFolder = [&](const std::wstring&, std::function<void(std::optional<std::wstring>)> done, uint64_t) {
        std::thread([done, answer] { done(answer); }).join();
        return true;
    };
    struct Case {
        std::optional<std::wstring> chosen;
        std::wstring shown;
    };
    // The product's folder name is appended to the chosen folder, with or without a trailing
    // slash. A cancel leaves the default. A 301-character path shows only its first 259
    // characters.
    const Case cases[] = {
        {L"/data", L"/data/Tessaly"},
        {L"/data/", L"/data/Tessaly"},
        {std::nullopt, L"/opt/Tessaly"}, // cancelled: the edit keeps its text
        {L"/" + std::wstring(300, L'd'), (L"/" + std::wstring(300, L'd')).substr(0, 259)},
    };
    for (const Case& c : cases) {
        Open();
        ClickOn(L"customeBtn");
        Pump();
        answer = c.chosen;
        ClickOn(L"chDirBtn");
        Pump();
        EXPECT_EQ(Find(L"installDirEdit")->GetText(), c.shown);
    }
}

TEST_F(MainWndTest, AnswersOfWorkersThatFindTheWindowGoneAreReleasedWithIt)
{
    std::function<void(std::optional<std::wstring>)> chosen;
    services.browseFolder = [&](const std::wstring&, std::function<void(std::optional<std::wstring>)> done, uint64_t) {
        chosen = std::move(done);
        return true;
    };
    services.checkNetworkFirst = true;
    services.checkNetwork = [] { return 0u; };
    Open();
    ClickOn(L"customeBtn");
    Pump();
    ClickOn(L"chDirBtn");
    Pump();
    ASSERT_TRUE(chosen);
    // The folder and a network answer wait for a window that goes before it takes them.
    chosen(std::wstring(L"/data/") + std::wstring(200, L'd'));
    driver->StartNetworkCheck(window->EventPoster());
    window.reset();
    // A second folder answer, arriving after the window is gone.
    chosen(std::wstring(L"/late"));
    Pump();
    // Released with the window (the leak checker says so), and no later window takes them.
    Open();
    ClickOn(L"customeBtn");
    PumpFor(20);
    EXPECT_EQ(Find(L"installDirEdit")->GetText(), L"/opt/Tessaly");
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kCustomPage);
    EXPECT_TRUE(started.empty());
}

TEST_F(MainWndTest, ThePackagesPathsGoIntoTheRecordsAtStartAndSuccess)
{
    Open();
    InstallFromPageZero();
    Event(IST_CODE_START);
    Event(Install::INFO_CODE_INSTPATH, 0, L"/opt/Tessaly/1.7");
    Event(Install::INFO_CODE_UNINSTEP, 0, L"/opt/Tessaly/1.7/uninst.ep");
    Event(IST_CODE_SUCCESS);
    // The start records the settings with the chosen directory and an empty second field. Success
    // records the package's installation path and its uninstall file.
    EXPECT_EQ(records, (std::vector<std::wstring>{L"settings /opt/Tessaly ",
                                                  L"installation /opt/Tessaly/1.7 /opt/Tessaly/1.7/uninst.ep"}));
}

TEST_F(MainWndTest, TheFinishClosesTheWindowAfterThePackagesDelay)
{
    Open();
    InstallFromPageZero();
    Event(Install::INFO_CODE_TOPSHOWDETENTION, 1);
    Event(Install::INFO_CODE_CLOSEDETENTION, 5);
    Event(IST_CODE_SUCCESS);
    // Pumping for 60 gives the package's delays time to pass, so the window closes on its own.
    PumpFor(60);
    EXPECT_TRUE(window->GetHWND().IsNull());
}

TEST_F(MainWndTest, EventsFromAWorkerThreadArriveInOrder)
{
    Open();
    InstallFromPageZero();
    const InstallEventCallback post = window->EventPoster();
    // 101 events from one thread all wait in the queue until after the join. One Pump handles
    // them, and the last one, 1.0, gives 70.
    std::thread worker([post] {
        post(DL_CODE_START, 0, nullptr);
        for (int i = 1; i <= 100; ++i) post(DL_CODE_PROGRESS, i / 100.0, nullptr);
    });
    worker.join();
    Pump();
    EXPECT_EQ(Percent(), 70);
}

TEST_F(MainWndTest, WaitingDownloadProgressIsFoldedAndEventsAfterTheWindowAreDropped)
{
    Open();
    InstallFromPageZero();
    std::vector<std::string> handled;
    const InstallEventCallback post = window->EventPoster();
    post(DL_CODE_START, 0, nullptr);
    // The thousand waiting progress events are folded, yet the bar ends at the last value's 70,
    // and the message after them is still shown.
    for (int i = 1; i <= 1000; ++i) post(DL_CODE_PROGRESS, i / 1000.0, nullptr);
    post(Install::INFO_CODE_MESSAGE, 0, L"msg");
    Pump();
    EXPECT_EQ(Percent(), 70);
    EXPECT_EQ(boxes.back(), "MessageBox1Wnd.xml msg");

    // Events still waiting, and events after the window is gone, go nowhere.
    post(IST_CODE_PROGRESS, 0.5, nullptr);
    // Neither the waiting installation progress nor the success posted after the reset reaches any
    // window; this pump only has to pass without fault.
    window.reset();
    post(IST_CODE_SUCCESS, 0, nullptr);
    Pump();
}

TEST_F(MainWndTest, BoxesOfEventsThatArriveTogetherOpenOneAfterTheOtherInTheirOrder)
{
    Open();
    InstallFromPageZero();
    const InstallEventCallback post = window->EventPoster();
    // A box's own loop runs while it is open; the package's next messages arrive meanwhile.
    int depth = 0, deepest = 0;
    std::vector<std::wstring> shown;
    // Stands in for each box. The nested Pump is the box's own loop, and depth counts the boxes
    // open at once.
    realBox = [&](platform::WindowHandle, const std::wstring&, std::optional<std::wstring_view> text,
                  std::optional<std::wstring_view>) {
        deepest = std::max(deepest, ++depth);
        shown.emplace_back(text.value_or(L""));
        // Only the first box posts more events, so the second and third arrive while it is open.
        if (shown.size() == 1) {
            post(3009, 0, L"second");
            post(IST_CODE_PROGRESS, 0.5, nullptr);
            post(3009, 0, L"third");
        }
        Pump();
        --depth;
        return CMessageBoxWnd::kOk;
    };
    post(3009, 0, L"first");
    Pump();
    // An installation fraction of 0.5 gives 70 + 15 = 85.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"first", L"second", L"third"}));
    EXPECT_EQ(deepest, 1) << "no box opens over another";
    EXPECT_EQ(Percent(), 85) << "the events between the boxes are handled too";
}

// Counts the installation events the window handles.
class CountingMainWnd : public CMainWnd {
public:
    using CMainWnd::CMainWnd;
    // The number of installation events that reached CMainWnd::OnInstallEvent.
    int handled = 0;

protected:
    // Counts the event, then hands it on so the window behaves as usual.
    void OnInstallEvent(int32_t code, double value, const std::wstring& text) override
    {
        ++handled;
        CMainWnd::OnInstallEvent(code, value, text);
    }
};

TEST_F(MainWndTest, AChattyPackagesProgressIsFoldedWithoutChangingWhatTheBarShows)
{
    // Scale 0.7: an installation fraction of 0.95 shows 98 %, one of 0.97 shows 99 %. The bar
    // must end where handling every event one by one would have left it.
    struct Case {
        double peak; // one event in the middle of the run reports this
        double last; // the newest event reports this
        int expected;
    };
    // A peak of 0.99 in the middle ends at 98, a last value of 0.97 ends at 99, and all zeros
    // still reach 98; the folded bar must match each case.
    for (const Case& c : {Case{0.99, 0.2, 98}, Case{0.1, 0.97, 99}, Case{0.0, 0.0, 98}}) {
        SCOPED_TRACE(c.expected);
        Open<CountingMainWnd>();
        InstallFromPageZero();
        const InstallEventCallback post = window->EventPoster();
        // 100001 events are queued before a single Pump.
        for (int i = 0; i < 100000; ++i) post(IST_CODE_PROGRESS, i == 50000 ? c.peak : 0.0, nullptr);
        post(IST_CODE_PROGRESS, c.last, nullptr);
        Pump();
        EXPECT_EQ(Percent(), c.expected);
        // Seven steps and the newest one: nothing piled up while the window was busy.
        EXPECT_LE(static_cast<CountingMainWnd&>(*window).handled, 8);
        // Destroyed here so the next round opens a fresh counting window.
        window.reset();
    }
}

// Counts the wake-ups the window gets for the installation's events.
class WakeCountingMainWnd : public CMainWnd {
public:
    using CMainWnd::CMainWnd;
    int wakeUps = 0;

protected:
    // Counts the wake-up messages sent for installation events, then lets the window handle them
    // as usual.
    LResult HandleOtherMessage(uint32_t message, WParam wParam, LParam lParam, bool& handled) override
    {
        if (message == platform::WM_INSTALL_EVENT) ++wakeUps;
        return CMainWnd::HandleOtherMessage(message, wParam, lParam, handled);
    }
};

TEST_F(MainWndTest, AFloodOfProgressLeavesNoBacklogOfWakeUpsBehind)
{
    Open<WakeCountingMainWnd>();
    InstallFromPageZero();
    const InstallEventCallback post = window->EventPoster();
    std::atomic<bool> stop{false};
    // Posts without pause until stop is set, while the UI thread pumps for 300.
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) post(DL_CODE_PROGRESS, (i % 1000) / 1000.0, nullptr);
    });
    PumpFor(300);
    stop = true;
    worker.join();
    auto& counted = static_cast<WakeCountingMainWnd&>(*window);
    const int duringFlood = counted.wakeUps;
    // Pumps whatever the flood left queued.
    Pump();
    EXPECT_GT(duringFlood, 0);
    // At most the one wake-up for the last event was still on its way.
    EXPECT_LE(counted.wakeUps - duringFlood, 1);
}

TEST_F(MainWndTest, LongBrokenAndMultiLineTextsStayInsideTheRealBoxesWhichStillAnswer)
{
    // A window of its own whose posted message runs inside each box's loop.
    SkinUITest::MarkupWindow prompter(System(), LR"(<Window size="100,100"><VerticalLayout/></Window>)");
    ASSERT_FALSE(prompter.Open().IsNull());
    struct Shown {
        platform::Rect client;
        // The middle pixels of the box's left, right and bottom edges.
        std::vector<uint32_t> edges;
    };
    std::vector<Shown> shown;
    std::vector<int> results;
    realBox = [&](platform::WindowHandle owner, const std::wstring& markup, std::optional<std::wstring_view> text,
                  std::optional<std::wstring_view> caption) {
        // The real message box built from the requested markup. Run is its modal loop, and the
        // prompter's posted message is handled inside it.
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(markup));
        prompter.onMessage = [&](uint32_t message, platform::WParam, platform::LParam) {
            if (message != platform::WM_USER + 1) return false;
            System().UpdateWindow(box.GetHWND()); // lays out and paints the text
            const platform::Rect client = System().GetClientRect(box.GetHWND());
            const platform::PixelImage pixels = System().Snapshot(box.GetHWND());
            // The masks drop the alpha byte, so only colours are compared.
            const int w = pixels.width, h = pixels.height;
            shown.push_back(Shown{client,
                                  {pixels.At(0, h / 2) & 0xFFFFFFu, pixels.At(w - 1, h / 2) & 0xFFFFFFu,
                                   pixels.At(w / 2, h - 1) & 0xFFFFFFu}});
            // Clicking the close button ends Run with kOtherClick, the answer every box is
            // expected to return.
            SkinUI::CControlUI* close = box.GetManager().FindControl(L"closebtn");
            const SkinUI::RECT& rc = close->GetPos();
            const platform::Point at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            Input().MouseMove(box.GetHWND(), at);
            Input().Click(box.GetHWND(), at);
            return true;
        };
        // Posted before Run, so it is waiting when the box's loop starts.
        prompter.PostMessage(platform::WM_USER + 1);
        results.push_back(box.Run(owner, text, caption));
        return results.back();
    };
    const std::wstring longText(10000, L'长');
    std::wstring lines;
    for (int i = 0; i < 400; ++i) lines += L"第" + std::to_wstring(i) + L"行\r\n";
    // Bytes that are no UTF-8, read as the package's lines are; then code units no encoder takes.
    const std::wstring broken =
        platform::DecodeCodePageReplacing("\xff\xfe\xc3(\xe2\x82 bad \xf0\x9f\x98", 65001).value_or(L"?") +
        std::wstring{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
    // Four texts: a short one, one long line, 400 short lines, and broken characters before the
    // long line.
    const std::wstring texts[] = {L"短", longText, lines, broken + longText};

    Open();
    for (const std::wstring& text : texts) {
        window->EventPoster()(Install::INFO_CODE_MESSAGE, 0, text.c_str());
        Pump();
    }
    InstallFromPageZero();
    // The failure box gets the lines and the long text together.
    Event(IST_CODE_FAIL, 0, (lines + longText).c_str());
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kQuickPage);

    // One box per text, plus the failure box.
    ASSERT_EQ(shown.size(), std::size(texts) + 1);
    EXPECT_EQ(results, std::vector<int>(shown.size(), CMessageBoxWnd::kOtherClick));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const size_t sameSkin = i < std::size(texts) ? 0 : i; // the failure box is a skin of its own
        // Each box keeps the size of its skin's first box, so long or many-line text does not grow
        // it.
        EXPECT_EQ(shown[i].client.Width(), shown[sameSkin].client.Width());
        EXPECT_EQ(shown[i].client.Height(), shown[sameSkin].client.Height());
        EXPECT_EQ(shown[i].edges, shown[sameSkin].edges) << "the text runs over the box's edge";
    }
}

} // namespace
