#pragma once
// Keeps what an earlier installation's uninstaller may remove, until the new installation
// is in, and brings it back when the new one fails or is interrupted:
//
//   Keep     the install directory is copied beside itself (clones where the file system
//            has them; never hard links, which a package writing in place would change
//            too), with our records and the desktop entries outside it; the copy is made
//            under a temporary name, flushed to the disk, renamed, and only then is the
//            journal written. A failure keeps nothing and leaves everything as it was.
//   Restore  the directory as it is now is swapped for the copy (a rename on one file
//            system), the outside files are written back (or removed when they were not
//            there), then the journal and the copy go. Every step can be repeated, so a
//            restore cut short is finished by the next one.
//   Discard  the new installation is in: the journal and the copy go.
//
// Only what was kept comes back: what a third-party uninstaller removes elsewhere (files
// it never named to us) does not.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/UpdateJournal.h"

namespace Install {

struct KeepRequest {
    std::wstring installDir;                // the earlier installation
    std::vector<std::wstring> outsideFiles; // records, desktop entries
    std::filesystem::path journalFile;
};

// The journal of the kept installation, or nothing with the reason in `error` (an update
// still to be undone, no room for the copy, ...).
std::optional<UpdateJournal> KeepEarlierInstallation(const KeepRequest& request, std::string& error);

// False, with the reason, when something could not be put back; the journal then stays
// for another attempt.
bool RestoreEarlierInstallation(const UpdateJournal& journal, const std::filesystem::path& journalFile,
                                std::string& error);

void DiscardKeptInstallation(const UpdateJournal& journal, const std::filesystem::path& journalFile);

// Undoes an update that an earlier run left unfinished. The words for the log of what was
// done; nothing when there was nothing to do.
std::optional<std::string> RecoverInterruptedUpdate(const std::filesystem::path& journalFile);

// The desktop entries an installation's manifest ("uninst.manifest") lists as "entry="
// lines: absolute paths of ".desktop" files in UTF-8; anything else is ignored.
std::vector<std::wstring> DesktopEntriesOfManifest(std::string_view manifestText);

} // namespace Install
