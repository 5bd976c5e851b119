#pragma once
// The progress bar's arithmetic: the download fills 0 to DownloadScale of the bar, the
// installation the rest. The package's own progress is not trusted to move steadily, so
// every installation event moves the bar on by at least 15% of the installation's share,
// up to 95%, until the package reports more.

namespace Install {

class InstallProgress {
public:
    explicit InstallProgress(double downloadScale) : downloadScale_(downloadScale) {}

    // Percent of the whole bar for a download fraction (0 to 1).
    int OnDownloadProgress(double fraction) const;
    // Percent of the whole bar after an installation progress event.
    int OnInstallProgress(double fraction);

    // After this many installation events in a row the fraction stands at 95% or more,
    // whatever it was before: from then on only the newest event's fraction matters.
    static constexpr int kEventsToReachCap = 7;

private:
    double downloadScale_;
    double installFraction_ = 0.0;
};

} // namespace Install
