// The installer's frame and its message boxes on the dummy video driver: boxes built from
// the skin archive the program carries, answered by clicks made up as a person's would be.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "LiveWindowSupport.h"
#include "platform/window/WindowSystem.h"
#include "ui/MessageBoxWnd.h"
#include "uilib/ControlUI.h"
#include "uilib/SkinResources.h"

namespace {

using platform::WindowHandle;
using SkinUITest::MarkupWindow;

// Drives the message box windows end to end over an owner window. SetUp opens a plain 600×400
// owner, and RunBox posts that owner a private message before entering the box's modal Run, so the
// message is dispatched from inside the box's loop and the test's action runs while the box is on
// screen. ClickOn moves the pointer to a named control's centre and clicks, and TextOf reads a
// label. Each RunBox call replaces the owner's onMessage, and ownerMessages lets a test see the
// owner's other messages while a box runs. Every check on the answer is made after Run returns.
const wchar_t* const kOwnerMarkup = LR"(<Window size="600,400"><VerticalLayout bkcolor="#FFFFFFFF"/></Window>)";

class MessageBoxTest : public SkinUITest::LiveWindowTest {
protected:
    void SetUp() override
    {
        SkinUI::SetArchiveFormat7z(true); // as the installer's start-up does
        // Each test gets a fresh owner; the test that destroys the owner calls SetUp again to get
        // a new one.
        owner = std::make_unique<MarkupWindow>(System(), kOwnerMarkup);
        ASSERT_FALSE(owner->Open().IsNull());
        Pump();
    }

    // Runs `box` over the owner; once its loop runs, `whileOpen` acts on the shown box.
    int RunBox(CMessageBoxWnd& box, std::function<void(CMessageBoxWnd&)> whileOpen,
               std::optional<std::wstring_view> text = std::nullopt,
               std::optional<std::wstring_view> caption = std::nullopt)
    {
        // The box is captured by reference and must outlive Run, while whileOpen is copied into
        // the handler. Any message other than WM_USER + 1 goes to ownerMessages when one is set,
        // and is otherwise reported as unhandled.
        owner->onMessage = [this, &box, whileOpen](uint32_t message, platform::WParam wParam, platform::LParam lParam) {
            if (message != platform::WM_USER + 1) return ownerMessages && ownerMessages(message, wParam, lParam);
            // Updating first gives the controls their positions, which ClickOn reads to find where
            // to click.
            box.GetSystem().UpdateWindow(box.GetHWND()); // lays the box out
            whileOpen(box);
            return true;
        };
        // Posted before Run, so it can only be dispatched once the box's own loop is running.
        owner->PostMessage(platform::WM_USER + 1);
        return box.Run(owner->GetHWND(), text, caption);
    }
    void ClickOn(CMessageBoxWnd& box, std::wstring_view name)
    {
        SkinUI::CControlUI* control = box.GetManager().FindControl(name);
        // A failed ASSERT returns from ClickOn only, so the calling test carries on.
        ASSERT_NE(control, nullptr) << "no control " << std::string(name.begin(), name.end());
        const SkinUI::RECT& rc = control->GetPos();
        // The control's centre: a button with left 100, right 180, top 300 and bottom 330 is
        // clicked at (140, 315).
        const platform::Point at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        // The pointer moves over the control before the press, as a person's pointer would.
        Input().MouseMove(box.GetHWND(), at);
        Input().Click(box.GetHWND(), at);
    }
    std::wstring TextOf(CMessageBoxWnd& box, std::wstring_view name)
    {
        SkinUI::CControlUI* control = box.GetManager().FindControl(name);
        // A missing control gives the marker text "(missing)" instead of failing here, so the
        // EXPECT on the text shows which label was absent.
        return control ? control->GetText() : L"(missing)";
    }

    std::unique_ptr<MarkupWindow> owner;
    // The owner's other messages while a box runs.
    std::function<bool(uint32_t, platform::WParam, platform::LParam)> ownerMessages;
};

TEST_F(MessageBoxTest, EachButtonGivesItsResultAndTheOwnerIsDisabledMeanwhile)
{
    struct Case {
        const wchar_t* skin;
        const wchar_t* button;
        int expected;
    };
    // okBtn answers 0, cancelBtn 1 and closebtn 2 in every skin that has them; MessageBox1Wnd and
    // MessageBox2Wnd are checked only with closebtn.
    const Case cases[] = {
        {L"exitTipWnd.xml", L"okBtn", 0},
        {L"exitTipWnd.xml", L"cancelBtn", 1},
        {L"exitTipWnd.xml", L"closebtn", 2},
        {L"InstalledPathTipWnd.xml", L"okBtn", 0},
        {L"InstalledPathTipWnd.xml", L"cancelBtn", 1},
        {L"InstalledPathTipWnd.xml", L"closebtn", 2},
        {L"NetworkTipWnd.xml", L"okBtn", 0},
        {L"NetworkTipWnd.xml", L"cancelBtn", 1},
        {L"MessageBox1Wnd.xml", L"closebtn", 2},
        {L"MessageBox2Wnd.xml", L"closebtn", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin, c.skin + std::wcslen(c.skin)) + " " +
                     std::string(c.button, c.button + std::wcslen(c.button)));
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(c.skin));
        bool ownerDisabled = false;
        const int result = RunBox(box, [&](CMessageBoxWnd& shown) {
            // Read inside the box's loop, because after Run returns the owner is enabled again, as
            // the last check shows.
            ownerDisabled = !System().IsEnabled(owner->GetHWND());
            ClickOn(shown, c.button);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(box.GetHWND().IsNull());
        EXPECT_TRUE(System().IsEnabled(owner->GetHWND()));
    }
}

TEST_F(MessageBoxTest, ABoxEndedWithoutAClickAnswersCancel)
{
    // Three endings without any button: a close request from the window system, Close with code 0,
    // and destroying the owner.
    const std::function<void(CMessageBoxWnd&)> endings[] = {
        [&](CMessageBoxWnd& box) { Input().CloseRequest(box.GetHWND()); }, [&](CMessageBoxWnd& box) { box.Close(0); },
        [&](CMessageBoxWnd&) { owner.reset(); }, // the owned box goes with its owner
    };
    for (size_t i = 0; i < std::size(endings); ++i) {
        SCOPED_TRACE(i);
        // After the owner-reset ending there is no owner, so a later case needs SetUp to open a
        // new one.
        if (!owner) SetUp();
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(L"NetworkTipWnd.xml"));
        // Close(0) is expected to give kCancel, the same answer as the other two endings.
        EXPECT_EQ(RunBox(box, endings[i]), CMessageBoxWnd::kCancel);
        EXPECT_TRUE(box.GetHWND().IsNull());
    }
}

TEST_F(MessageBoxTest, EscapeIsTheCancelAnswerAndReturnPressesTheButtonThatLosesNothing)
{
    struct Case {
        const wchar_t* markup;
        int key;
        int expected;
    };
    // "否" in the exit tip and "稍后再试" in the network tip are their cancel buttons.
    const Case cases[] = {
        {L"exitTipWnd.xml", platform::VK_ESCAPE, CMessageBoxWnd::kCancel},
        {L"exitTipWnd.xml", platform::VK_RETURN, CMessageBoxWnd::kCancel},
        {L"NetworkTipWnd.xml", platform::VK_RETURN, CMessageBoxWnd::kCancel},
        {L"MessageBox1Wnd.xml", platform::VK_ESCAPE, CMessageBoxWnd::kCancel},
        {L"MessageBox1Wnd.xml", platform::VK_RETURN, CMessageBoxWnd::kCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markup, c.markup + std::wcslen(c.markup)) + " key " + std::to_string(c.key));
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(c.markup));
        std::wstring focused;
        const int result = RunBox(box, [&](CMessageBoxWnd& shown) {
            SkinUI::CControlUI* focus = shown.GetManager().GetFocus();
            focused = focus ? focus->GetName() : L"";
            Input().KeyPress(shown.GetHWND(), c.key);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(box.GetHWND().IsNull());
        // MessageBox1Wnd is checked only for its answer, not for where the focus starts.
        if (std::wstring_view(c.markup) != L"MessageBox1Wnd.xml") {
            EXPECT_EQ(focused, L"cancelBtn");
        }
    }
}

TEST_F(MessageBoxTest, ReturnPressesTheButtonTheUserTabbedTo)
{
    CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(L"exitTipWnd.xml"));
    // Focus starts on cancelBtn, as the previous test checks, so the first Tab wraps to the close
    // button and the second reaches okBtn. Return presses okBtn, giving kOk.
    const int result = RunBox(box, [&](CMessageBoxWnd& shown) {
        // Reading order: the close button, "是", "否"; from "否" Tab wraps to the close button.
        Input().KeyPress(shown.GetHWND(), platform::VK_TAB);
        Input().KeyPress(shown.GetHWND(), platform::VK_TAB);
        Input().KeyPress(shown.GetHWND(), platform::VK_RETURN);
    });
    EXPECT_EQ(result, CMessageBoxWnd::kOk);
}

TEST_F(MessageBoxTest, EachBoxIsTitledByItsCaption)
{
    struct Case {
        const wchar_t* markup;
        std::optional<std::wstring_view> caption;
        const wchar_t* title;
    };
    const Case cases[] = {
        {L"MessageBox1Wnd.xml", L"安装失败", L"安装失败"}, // the caption given
        {L"MessageBox2Wnd.xml", std::nullopt, L"CAPTION"}, // the skin's caption label
        {L"exitTipWnd.xml", std::nullopt, L"温馨提示"},    // the tip's caption band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.markup, c.markup + std::wcslen(c.markup)));
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(c.markup));
        std::wstring title;
        RunBox(
            box,
            [&](CMessageBoxWnd& shown) {
                // Read from the window system's title, not from a label, so it shows what the box
                // sets as its window title.
                title = System().GetTitle(shown.GetHWND());
                shown.Close(0);
            },
            std::nullopt, c.caption);
        // With no caption given, the title falls back to text already in the skin.
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(MessageBoxTest, ABoxWhoseSkinFailsSaysSoAndAnswersCancelWithoutEndingTheProgram)
{
    // The failure message goes to standard error, and capturing it lets the test look for it.
    testing::internal::CaptureStderr();
    // Goes through ShowMessageBox rather than RunBox, because no box window opens.
    const int result = CMessageBoxWnd::ShowMessageBox(System(), owner->GetHWND(),
                                                      SkinDescriptor::ForMarkup(L"NoSuchBox.xml"), L"text", L"caption");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, CMessageBoxWnd::kCancel);
    EXPECT_NE(said.find("加载资源文件失败"), std::string::npos) << said;
    // After the failed load the owner is enabled and still usable.
    EXPECT_TRUE(System().IsEnabled(owner->GetHWND()));
}

TEST_F(MessageBoxTest, TextAndCaptionReplaceThePlaceholdersOnlyWhenGiven)
{
    {
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(L"MessageBox1Wnd.xml"));
        std::wstring text, caption;
        RunBox(
            box,
            [&](CMessageBoxWnd& shown) {
                // The labels are read while the box is open, before closebtn ends it.
                text = TextOf(shown, L"textLbl");
                caption = TextOf(shown, L"captionLbl");
                ClickOn(shown, L"closebtn");
            },
            L"安装程序检测到Tessaly\r\n正在运行，请退出程序后再安装", L"温馨提示");
        EXPECT_EQ(text, L"安装程序检测到Tessaly\r\n正在运行，请退出程序后再安装");
        EXPECT_EQ(caption, L"温馨提示");
    }
    {
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(L"MessageBox2Wnd.xml"));
        std::wstring text, caption;
        RunBox(box, [&](CMessageBoxWnd& shown) {
            text = TextOf(shown, L"textLbl");
            caption = TextOf(shown, L"captionLbl");
            ClickOn(shown, L"closebtn");
        });
        // Without text or caption, the skin's placeholder texts stay as they are.
        EXPECT_EQ(text, L"TEXT");
        EXPECT_EQ(caption, L"CAPTION");
    }
    {
        // A tip window has no labels to fill; what is given is ignored and the fixed text stays.
        CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(L"ExitTipWnd.xml"));
        const int result = RunBox(
            box, [&](CMessageBoxWnd& shown) { ClickOn(shown, L"okBtn"); }, L"ignored", L"ignored");
        EXPECT_EQ(result, CMessageBoxWnd::kOk);
    }
}

TEST_F(MessageBoxTest, TheOwnersPostedInstallEventsAreHandledWhileTheBoxIsOpen)
{
    static constexpr int kEvents = 200;
    CMessageBoxWnd box(System(), SkinDescriptor::ForMarkup(L"MessageBox2Wnd.xml"));
    int received = 0;
    std::thread worker;
    // The poster and target are copied out of the fixture, so the worker thread touches only these
    // copies.
    const platform::MessagePoster poster = System().Poster();
    const WindowHandle target = owner->GetHWND();
    const int result = RunBox(box, [&](CMessageBoxWnd&) {
        // Installed from inside the box's loop, so only events that arrive while the box is open
        // are counted.
        ownerMessages = [&](uint32_t message, platform::WParam, platform::LParam lParam) {
            if (message != platform::WM_INSTALL_EVENT) return false;
            // lParam carries each post's index, so the events must arrive in the order they were
            // posted, 0 to 199.
            EXPECT_EQ(lParam, received);
            // The 200th event clicks closebtn, which ends Run with kOtherClick, the same answer
            // closebtn gives as 2 in the first test.
            if (++received == kEvents) ClickOn(box, L"closebtn");
            return true;
        };
        worker = std::thread([poster, target] {
            for (int i = 0; i < kEvents; ++i) poster.Post(target, platform::WM_INSTALL_EVENT, 0, i);
        });
    });
    // Joined only after Run returns; the worker only posts messages, so it can finish while the
    // box is still open.
    worker.join();
    EXPECT_EQ(received, kEvents);
    EXPECT_EQ(result, CMessageBoxWnd::kOtherClick);
}

} // namespace
