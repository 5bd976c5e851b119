#pragma once
// Helpers of the UI framework's tests: scratch folders, PNG and archive fixtures, a
// headless window with a canvas, and pixel checks.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "uilib/ControlUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/SkinArchive.h"
#include "uilib/SkinBuilder.h"
#include "uilib/WindowHost.h"

namespace SkinUITest {

// A private folder removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

// A PNG of straight (not premultiplied) RGBA pixels, row by row.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint32_t>& rgba);
// A PNG of one colour (0xRRGGBBAA).
std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgba);

// An archive holding the entries (name, bytes).
std::vector<uint8_t> MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                 SkinUI::SkinArchive::Format format);

std::string ToBytes(const std::vector<uint8_t>& bytes);

// Points the framework at a plain skin folder and forgets archives and language strings.
void UseSkinFolder(const std::filesystem::path& folder);

// A manager on a headless window, with a canvas of the same size.
struct Window {
    Window(int width, int height);
    ~Window();
    // Builds markup text into the manager and attaches the tree; null when it fails.
    SkinUI::CControlUI* Build(const std::wstring& markup, SkinUI::IDialogBuilderCallback* callback = nullptr);
    void Attach(SkinUI::ControlPtr root);
    // Lays out and paints the whole client area into the canvas.
    void PaintAll();
    uint32_t Pixel(int x, int y) const { return canvas.PixelAt(x, y); }
    template <typename T>
    T* Find(const std::wstring& name) const
    {
        return dynamic_cast<T*>(manager.FindControl(name));
    }

    SkinUI::HeadlessWindow host;
    SkinUI::CManagerUI manager;
    platform::Canvas canvas;
};

// Records the notifications a manager sends.
struct NotificationLog : SkinUI::INotifyUI {
    struct Entry {
        std::wstring type;
        std::wstring sender;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Entry> entries;
    void Notify(SkinUI::NotifyMsg& msg) override
    {
        entries.push_back({msg.sType, msg.pSender ? msg.pSender->GetName() : L"", msg.wParam, msg.lParam});
    }
    size_t Count(const std::wstring& type) const;
};

} // namespace SkinUITest
