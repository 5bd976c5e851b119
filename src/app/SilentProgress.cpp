#include "app/SilentProgress.h"

#include <algorithm>

namespace App {

std::string FormatSpeed(double bytesPerSecond)
{
    char text[32];
    if (bytesPerSecond >= 1024.0 * 1024.0) std::snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / (1024.0 * 1024.0));
    else std::snprintf(text, sizeof text, "%.0f KB/s", std::max(0.0, bytesPerSecond / 1024.0));
    return text;
}

void SilentProgress::Phase(const std::string& name)
{
    if (name == phase_) return;
    phase_ = name;
    speed_ = -1;
    lastPrintedTenth_ = -1;
    Draw();
}

void SilentProgress::Update(int percent, double bytesPerSecond)
{
    percent_ = std::clamp(percent, 0, 100);
    speed_ = bytesPerSecond;
    Draw();
}

void SilentProgress::Line(const std::string& text)
{
    if (isTerminal_ && lineOpen_) std::fputs("\r\033[K", out_);
    std::fprintf(out_, "%s\n", text.c_str());
    lineOpen_ = false;
    if (isTerminal_) Draw();
    std::fflush(out_);
}

void SilentProgress::Finish()
{
    if (isTerminal_ && lineOpen_) std::fputc('\n', out_);
    lineOpen_ = false;
    std::fflush(out_);
}

void SilentProgress::Draw()
{
    if (phase_.empty()) return;
    std::string text = phase_ + "  " + std::to_string(percent_) + "%";
    if (speed_ >= 0) text += "  " + FormatSpeed(speed_);
    if (isTerminal_) {
        std::fprintf(out_, "\r\033[K%s", text.c_str());
        lineOpen_ = true;
    } else {
        const int tenth = percent_ / 10;
        if (tenth == lastPrintedTenth_) return;
        lastPrintedTenth_ = tenth;
        std::fprintf(out_, "%s\n", text.c_str());
    }
    std::fflush(out_);
}

} // namespace App
