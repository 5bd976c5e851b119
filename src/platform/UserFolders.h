#pragma once
// Per-user folders. Every one honours HOME and the XDG_* variables, so that a test (or a
// user) can point the whole program at a scratch folder.

#include <filesystem>

namespace platform {

std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME, else ~/.config. Not created.
std::filesystem::path ConfigHomeFolder();

// $XDG_DATA_HOME, else ~/.local/share. Not created.
std::filesystem::path DataHomeFolder();

// $XDG_DOCUMENTS_DIR, else ~/Documents. Not created.
std::filesystem::path DocumentsFolder();

// Where programs are installed: /opt for root, else ~/.local/opt. Not created.
std::filesystem::path ProgramFilesFolder();

// A folder private to the running user: $XDG_RUNTIME_DIR when it is usable, else
// "tessaly-<uid>" in $TMPDIR or /tmp, created with mode 0700. A folder that is a symbolic
// link, is owned by another user or is open to others is refused: the result is empty.
std::filesystem::path PrivateRuntimeFolder();

// Creates `folder` (one level) with mode 0700 when it is missing and checks that it is a
// real directory owned by us and closed to others. False otherwise.
bool EnsurePrivateFolder(const std::filesystem::path& folder);

} // namespace platform
