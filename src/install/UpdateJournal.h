#pragma once
// The note an update leaves while the earlier installation is kept aside, so that a run
// that never finished (killed, power lost) is undone by the next one before anything
// else. It lives in the user's state folder and is replaced atomically:
//
//   [Update]
//   InstallDir=/home/ana/.local/opt/Tessaly       the earlier installation
//   KeptDir=/home/ana/.local/opt/.Tessaly.tessaly-kept
//   Files=2                                        files outside it, kept in KeptDir/files/N
//   File0=/home/ana/.config/VarnholtSoft/Tessaly/registry.ini
//   Existed0=true                                  false: absent before, removed on restore
//   File1=...

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Install {

struct KeptFile {
    std::wstring original;
    bool existed = false;
};

struct UpdateJournal {
    std::wstring installDir;
    std::wstring keptDir;
    std::vector<KeptFile> files;
};

// The folder an installation is kept in while it is replaced: beside it, hidden, so that
// it is on the same file system and no reboot removes it.
std::wstring KeptDirFor(std::wstring_view installDir);

// Nothing when a path cannot be written as one line (a line break in it).
std::optional<std::string> FormatUpdateJournal(const UpdateJournal& journal);
// Nothing when the text is not a journal, or names anything but absolute paths and the
// kept folder that belongs to the install directory: an edited journal must not make a
// restore move or delete anything else.
std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text);

// "update.journal" in $XDG_STATE_HOME/VarnholtSoft/Tessaly.
std::filesystem::path DefaultUpdateJournalFile();

} // namespace Install
