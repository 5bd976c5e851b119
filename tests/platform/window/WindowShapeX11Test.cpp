// The rounded outline of a window as a real X server keeps it, after the window has been
// shown and painted. The dummy driver has no shapes, so this runs against a private Xvfb
// (skipped where none is installed).

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/window/NativeWindowAccess.h"
#include "support/WindowHarness.h"

// Last: X11's headers define names such as None and Status.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace platform {
namespace {

// An Xvfb of this test alone: it picks a free display number and names it once it takes clients.
class PrivateXServer {
public:
    PrivateXServer()
    {
        const char* path = std::getenv("PATH");
        const std::string program = FindProgram("Xvfb", path ? path : "");
        if (program.empty()) return;
        PipeEnds ready = CreatePipe();
        FileDescriptor quiet(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        std::error_code error;
        server_ = Process::Spawn({program, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"}, -1,
                                 ready.write.Get(), quiet.Get(), error);
        ready.write.Reset();
        if (!server_) return;
        std::string number;
        char ch = 0;
        while (ReadSome(ready.read.Get(), &ch, 1) == 1 && ch != '\n') number += ch;
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateXServer()
    {
        if (!server_) return;
        server_->Terminate();
        server_->WaitForExit(5000);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    std::optional<Process> server_;
    std::string display_;
};

TEST(WindowShapeX11, ARoundedWindowKeepsItsOutlineOnceShownAndPainted)
{
    PrivateXServer server;
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to shape windows on";
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    testing::WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    const WindowHandle window = h.Create({20, 20, 220, 120});
    ASSERT_TRUE(h.System().SetRoundCorners(window, 16, 16));
    h.Pump(); // shows and paints it

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(NativeWindowAccess::SdlWindow(h.System(), window), &info));
    int count = 0;
    int ordering = 0;
    XRectangle* rows =
        XShapeGetRectangles(info.info.x11.display, info.info.x11.window, ShapeBounding, &count, &ordering);
    ASSERT_NE(rows, nullptr);
    std::unique_ptr<XRectangle, int (*)(void*)> owned(rows, XFree);
    // An unshaped window answers with one rectangle, its whole self.
    ASSERT_GT(count, 1);
    EXPECT_EQ(rows[0].y, 0);
    EXPECT_GT(rows[0].x, 0); // the top row is cut in at the corners
    EXPECT_LT(rows[0].x + rows[0].width, 200);
}

TEST(WindowShapeX11, TitlesAreUtf8TextAndAFixedSizeIsAdvertisedAsOne)
{
    PrivateXServer server;
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to name windows on";
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    testing::WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    const WindowHandle window = h.Create({20, 20, 220, 120});
    ASSERT_TRUE(h.System().SetTitle(window, L"温馨提示 Tessaly"));
    ASSERT_TRUE(h.System().SetSizeLimits(window, Size{200, 100}, Size{200, 100}));
    h.Pump();

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(NativeWindowAccess::SdlWindow(h.System(), window), &info));
    Display* display = info.info.x11.display;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* name : {"WM_NAME", "_NET_WM_NAME"}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, name, False), 0, 1024, False,
                                     AnyPropertyType, &type, &format, &count, &after, &data),
                  Success);
        EXPECT_EQ(type, utf8) << name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "温馨提示 Tessaly") << name;
        if (data) XFree(data);
    }
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, info.info.x11.window, &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, hints.max_width);
    EXPECT_EQ(hints.min_height, hints.max_height);
}

} // namespace
} // namespace platform
