/*
 * Helpers for tests that drive a live platform window: formatting notifications as text, opening a
 * markup window, finding a control's centre and pumping the message queue. Both pumps offer each
 * message to CManagerUI::TranslateMessage first and dispatch it only if that returns false, while
 * quit messages are neither translated nor dispatched.
 */
#include "LiveWindowSupport.h"

#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ManagerUI.h"
#include "utils/StringUtils.h"

namespace SkinUITest {

std::string Describe(const SkinUI::NotifyMsg& msg)
{
    const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring(L"-");
    // Type, sender name and wParam joined by spaces in UTF-8, with - standing for a missing sender
    // or an empty name.
    return Utils::WideToMultiByte(msg.sType + L" " + (name.empty() ? L"-" : name) + L" " + std::to_wstring(msg.wParam),
                                  Utils::CP_UTF8);
}

WindowHandle MarkupWindow::Open(WindowHandle owner)
{
    CreateOptions options;
    options.visible = true;
    return Create(owner, L"test", 100, 100, 300, 200, options);
}

Point MarkupWindow::Centre(std::wstring_view name)
{
    SkinUI::CControlUI* control = Find(name);
    if (!control) {
        ADD_FAILURE() << "no control named " << Utils::WideToMultiByte(std::wstring(name), Utils::CP_UTF8);
        // Returning -1,-1 after a recorded failure lets the test carry on.
        return Point{-1, -1};
    }
    const SkinUI::RECT& rc = control->GetPos();
    // Integer midpoint of the control's rectangle, e.g. 10 to 31 gives 20.
    return Point{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void LiveWindowTest::Pump()
{
    platform::Message message;
    // A timeout of 0 drains only messages already queued and then returns.
    while (System().PeekMessage(message, 0))
        if (message.message != platform::WM_QUIT && !SkinUI::CManagerUI::TranslateMessage(message))
            System().DispatchMessage(message);
}

void LiveWindowTest::PumpFor(int ms)
{
    const uint64_t end = platform::MonotonicMs() + static_cast<uint64_t>(ms);
    platform::Message message;
    // Each peek waits at most the time left, so the loop ends close to the deadline even when no
    // messages arrive.
    for (uint64_t now = platform::MonotonicMs(); now < end; now = platform::MonotonicMs())
        if (System().PeekMessage(message, static_cast<int>(end - now)) && message.message != platform::WM_QUIT &&
            !SkinUI::CManagerUI::TranslateMessage(message))
            System().DispatchMessage(message);
}

std::vector<std::string> MarkupWindow::Notes(const std::string& type) const
{
    std::vector<std::string> found;
    for (const std::string& note : notes)
        if (note.rfind(type + " ", 0) == 0) found.push_back(note);
    return found;
}

} // namespace SkinUITest
