#pragma once
// What the main window's progress page shows for the download and installation events:
// the percent of the bar and the text under it, which asks for patience once the download
// has taken more than a minute.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "install/InstallProgress.h"

struct ProgressShown {
    int percent = 0;
    std::wstring text;
};

// The text for a percent: `format` (the skin's own, from the label's user data) when not
// empty, else the long-wait or the usual format. Only "%d" (the percent) and "%%" are
// conversions; anything else in a skin's format is shown as it stands, so a stray "%s"
// cannot read what is not there. At most 249 characters, as the text buffer holds.
std::wstring FormatProgressText(std::wstring_view format, int percent, bool longWait);

class ProgressDisplay {
public:
    // `nowMs`: a monotonic clock in milliseconds.
    ProgressDisplay(double downloadScale, std::function<uint64_t()> nowMs);

    // The download began: the patience clock starts (again).
    void OnDownloadStart();
    ProgressShown OnDownloadProgress(double fraction, std::wstring_view format);
    // The bar's share of the installation keeps its progress across attempts.
    ProgressShown OnInstallProgress(double fraction, std::wstring_view format);

private:
    ProgressShown Show(int percent, std::wstring_view format) const;

    Install::InstallProgress m_bar;
    std::function<uint64_t()> m_nowMs;
    uint64_t m_downloadStart = 0;
    bool m_downloadStarted = false;
};
