// skin-preview (--archive FILE.7z | --folder DIR) MARKUP OUT.png [--layout] [--check-fit]
//              [--page N] [--language CODE] [--attr NAME:ATTRIBUTE=VALUE]...
// skin-preview --show (--archive FILE.7z | --folder DIR) MARKUP [--page N] [--attr ...]
//
// With --show the window opens on the desktop and works (hover, press, focus, typing,
// timers); every notification it receives is printed as "TYPE CONTROLNAME WPARAM" (a
// control without a name prints "-"). Closing the window ends the program with code 0.
//
// Builds the window's control tree from the markup (the Window's size, or 600 x 400),
// lays it out, paints it and writes a PNG. With --layout it also prints one line per named
// control: "name left,top,right,bottom". --page N shows page N of the tab layout with the
// most pages; --attr sets an attribute of a named control before painting, as a window
// controller would (for example the page's background). Animated labels and buttons are
// shown as plain ones with their first frame. --language loads the strings of a code of the
// language table from the skin's "language.json"; --check-fit prints each text that does not
// fit its control (and each control outside its parent or over another) and exits with 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LiveWindow.h"
#include "PreviewExtras.h"
#include "TextFit.h"
#include "uilib/ControlUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/SkinBuilder.h"
#include "uilib/SkinResources.h"
#include "utils/StringUtils.h"

namespace {

struct Options {
    std::string archive;
    std::string folder;
    std::string markup;
    std::string output;
    bool layout = false;
    bool checkFit = false;
    bool show = false;
    SkinPreview::Extras extras;
};

// Larger windows are refused rather than allocated.
constexpr int kMaxSide = 8192;

int Usage()
{
    std::fprintf(stderr,
                 "usage: skin-preview (--archive FILE.7z | --folder DIR) MARKUP OUT.png [--layout] [--check-fit]"
                 " [--page N] [--language CODE] [--attr NAME:ATTRIBUTE=VALUE]...\n"
                 "       skin-preview --show (--archive FILE.7z | --folder DIR) MARKUP [--page N]"
                 " [--attr NAME:ATTRIBUTE=VALUE]...\n");
    return 2;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--archive" || arg == "--folder") && i + 1 < argc)
            (arg == "--archive" ? options.archive : options.folder) = argv[++i];
        else if (arg == "--show") options.show = true;
        else if (arg == "--layout") options.layout = true;
        else if (arg == "--check-fit") options.checkFit = true;
        else if (SkinPreview::ParseExtra(arg, i + 1 < argc ? argv[i + 1] : nullptr, options.extras)) ++i;
        else if (arg.rfind("--", 0) == 0) return false;
        else positional.push_back(arg);
    }
    if (positional.size() != (options.show ? 1u : 2u) || options.archive.empty() == options.folder.empty())
        return false;
    options.markup = positional[0];
    if (!options.show) options.output = positional[1];
    return true;
}

std::wstring Wide(const std::string& text)
{
    return Utils::MultiByteToWide(text, Utils::CP_UTF8);
}

bool UseSkinSource(const Options& options)
{
    if (!options.folder.empty()) {
        SkinUI::SetSkinFolder(Wide(options.folder));
        return true;
    }
    std::ifstream in(options.archive, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "skin-preview: cannot read %s\n", options.archive.c_str());
        return false;
    }
    // Held for the whole run, as the program holds its embedded skin.
    static const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SkinUI::SetArchiveFormat7z(true);
    SkinUI::SetSkinArchive(bytes);
    return true;
}

// The markup's name in the skin: as given, or a path on disk made relative to the folder
// ("skin/MainWnd.xml" with --folder skin is "MainWnd.xml").
std::wstring MarkupName(const Options& options)
{
    namespace fs = std::filesystem;
    if (options.folder.empty()) return Wide(options.markup);
    std::error_code ec;
    const fs::path inFolder = fs::path(options.folder) / options.markup;
    if (!fs::exists(inFolder, ec) && fs::exists(options.markup, ec)) {
        const fs::path relative = fs::relative(options.markup, options.folder, ec);
        if (!ec && !relative.empty() && *relative.begin() != "..") return Wide(relative.generic_string());
    }
    return Wide(options.markup);
}

SkinUI::CControlUI* PrintNamed(SkinUI::CControlUI* control, void*)
{
    if (!control->GetName().empty()) {
        const SkinUI::RECT& rc = control->GetPos();
        std::printf("%s %d,%d,%d,%d\n", Utils::WideToMultiByte(control->GetName(), Utils::CP_UTF8).c_str(), rc.left,
                    rc.top, rc.right, rc.bottom);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) return Usage();
    if (!UseSkinSource(options)) return 1;
    if (options.show) return SkinPreview::ShowLive(MarkupName(options), options.extras);

    SkinUI::HeadlessWindow window(600, 400);
    SkinUI::CManagerUI manager;
    manager.Init(&window, L"skin-preview");
    SkinUI::CSkinBuilder builder;
    const std::wstring markup = MarkupName(options);
    SkinPreview::AnimatedAsPlain animated;
    SkinUI::ControlPtr root = builder.Create(markup, &animated, &manager);
    if (!root) {
        const std::string message = Utils::WideToMultiByte(builder.GetLastErrorMessage(), Utils::CP_UTF8);
        const std::string location = Utils::WideToMultiByte(builder.GetLastErrorLocation(), Utils::CP_UTF8);
        if (message.empty()) std::fprintf(stderr, "skin-preview: %s: no control was built\n", options.markup.c_str());
        else
            std::fprintf(stderr, "skin-preview: %s: %s at \"%s\"\n", options.markup.c_str(), message.c_str(),
                         location.c_str());
        return 1;
    }
    manager.AttachRoot(std::move(root));
    if (!SkinPreview::ApplyExtras(manager.GetRoot(), options.extras)) return 1;

    const SkinUI::SIZE size = window.GetClientSize();
    if (size.cx <= 0 || size.cy <= 0 || size.cx > kMaxSide || size.cy > kMaxSide) {
        std::fprintf(stderr, "skin-preview: unusable window size %dx%d\n", size.cx, size.cy);
        return 1;
    }
    platform::Canvas canvas(size.cx, size.cy);
    manager.Paint(canvas, SkinUI::RECT{0, 0, size.cx, size.cy});
    if (!canvas.WritePng(options.output)) {
        std::fprintf(stderr, "skin-preview: cannot write %s\n", options.output.c_str());
        return 1;
    }
    if (options.layout) manager.GetRoot()->FindControl(&PrintNamed, nullptr, SkinUI::UIFIND_ME_FIRST);
    if (options.checkFit) {
        const std::vector<SkinPreview::Misfit> misfits = SkinPreview::CheckTextFit(manager, manager.GetRoot());
        for (const SkinPreview::Misfit& misfit : misfits) std::printf("%s\n", SkinPreview::Describe(misfit).c_str());
        if (!misfits.empty()) return 1;
    }
    return 0;
}
