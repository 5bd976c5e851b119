/*
 * Turns download and installation events into a percentage of the whole bar.
 */
#include "install/InstallProgress.h"

#include <algorithm>

namespace Install {

int InstallProgress::OnDownloadProgress(double fraction) const
{
    return static_cast<int>(fraction * downloadScale_ * 100);
}

int InstallProgress::OnInstallProgress(double fraction)
{
    // The step comes before the package's own fraction is applied, so a reported fraction above
    // the cap can still lift the value past 95%.
    installFraction_ = std::min(installFraction_ + 0.15, 0.95);
    installFraction_ = std::max(installFraction_, fraction);
    // With downloadScale 0.5, a first event of 0.1 gives max(0.15, 0.1) = 0.15, so (0.5*0.15 +
    // 0.5)*100 = 57.5, which is truncated to 57.
    return static_cast<int>(((1 - downloadScale_) * installFraction_ + downloadScale_) * 100);
}

} // namespace Install
