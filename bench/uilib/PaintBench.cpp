// A full 600 x 400 repaint of the embedded sample skin's main window, against two peers
// measured in the same run on the same surface size: a plain fill of the surface, and
// decoding a 600 x 400 PNG (the window's background image) into premultiplied pixels.
//   bench_uilib_paint [ROUNDS [OUT.png]]   (default 300 rounds)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "uilib/ControlUI.h"
#include "uilib/ImageDecoder.h"
#include "uilib/ManagerUI.h"
#include "uilib/ModuleResources.h"
#include "uilib/SkinBuilder.h"
#include "uilib/SkinResources.h"

namespace {

struct Stats {
    double median = 0;
    double p10 = 0;
    double p90 = 0;
};

// Milliseconds of each round, after a few warm-up rounds.
Stats Measure(int rounds, const std::function<void()>& work)
{
    for (int i = 0; i < 5; ++i) work();
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1))]; };
    return Stats{at(0.5), at(0.1), at(0.9)};
}

void Print(const char* name, const Stats& s)
{
    std::printf("%-34s median %7.3f ms   p10 %7.3f   p90 %7.3f\n", name, s.median, s.p10, s.p90);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(10, std::stoi(argv[1])) : 300;
    const auto archive = SkinUI::FindModuleResource(L"ZIPRES", 147);
    if (archive.empty()) return 1;
    SkinUI::SetArchiveFormat7z(true);
    SkinUI::SetSkinArchive(archive);

    SkinUI::HeadlessWindow window(600, 400);
    SkinUI::CManagerUI manager;
    manager.Init(&window, L"bench");
    SkinUI::CSkinBuilder builder;
    SkinUI::ControlPtr root = builder.Create(L"MainWnd.xml", nullptr, &manager);
    if (!root) {
        std::fprintf(stderr, "cannot build MainWnd.xml\n");
        return 1;
    }
    manager.AttachRoot(std::move(root));
    platform::Canvas canvas(600, 400);
    const SkinUI::RECT all{0, 0, 600, 400};
    manager.Paint(canvas, all); // first layout, images loaded

    const Stats paint = Measure(rounds, [&] { manager.Paint(canvas, all); });
    if (argc > 2) canvas.WritePng(argv[2]); // what was painted, for a look
    const Stats fill = Measure(rounds, [&] { canvas.FillRect(all, 0xFF336699); });
    const std::vector<uint8_t> png = SkinUI::LoadSkinFile(L"res\\mainWnd\\bg1.png");
    const Stats decode = Measure(rounds, [&] { (void)SkinUI::DecodeImageBytes(png, 0); });

    std::printf("full repaint of MainWnd.xml (600 x 400), %d rounds\n", rounds);
    Print("repaint (ours)", paint);
    Print("peer: plain fill of the surface", fill);
    Print("peer: decode 600x400 PNG", decode);
    std::printf("ratio repaint / fill:   %.1f\n", paint.median / fill.median);
    std::printf("ratio repaint / decode: %.2f\n", paint.median / decode.median);
    std::printf("target: under 4 ms per full repaint: %s\n", paint.median < 4.0 ? "met" : "missed");
    return 0;
}
