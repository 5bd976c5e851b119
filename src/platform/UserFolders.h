#pragma once
// Per-user folders. Every one honours HOME and the XDG_* variables, so that a test (or a
// user) can point the whole program at a scratch folder.

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path HomeFolder();

// $XDG_CONFIG_HOME, else ~/.config. Not created.
std::filesystem::path ConfigHomeFolder();

// $XDG_DATA_HOME, else ~/.local/share. Not created.
std::filesystem::path DataHomeFolder();

// $XDG_STATE_HOME, else ~/.local/state. Not created.
std::filesystem::path StateHomeFolder();

// $XDG_DOCUMENTS_DIR, else ~/Documents. Not created.
std::filesystem::path DocumentsFolder();

// Where programs are installed: /opt for root, else ~/.local/opt. Not created.
std::filesystem::path ProgramFilesFolder();

struct PrivateFolder {
    std::filesystem::path path; // empty when no private folder can be had
    std::string problem;        // one line for the user when the usual folder was taken
};

// A folder private to the running user: $XDG_RUNTIME_DIR when it is usable, else
// "tessaly-<uid>" in $TMPDIR or /tmp, created with mode 0700. When that path is taken (a
// symbolic link, a folder of another user or one open to others) nothing in it is used: a
// fresh private folder beside it is, the same one for the rest of the process, and
// `problem` says what was wrong.
PrivateFolder FindPrivateRuntimeFolder();
std::filesystem::path PrivateRuntimeFolder();

// Removes the fresh folders made in place of taken ones, with what they hold; at the end
// of a run, so that every run in a planted place does not leave one more behind.
void RemoveFreshPrivateFolders();

// Where the lock that keeps one installer per user lives. It must be the same folder for
// every installer of the user on this machine, so $TMPDIR, which differs between shells,
// plays no part: $XDG_RUNTIME_DIR (the session's folder), else /run/user/<uid>, else
// "tessaly-<uid>" in /tmp, with a taken folder handled as above.
PrivateFolder FindInstanceLockFolder();

// Creates `folder` (one level) with mode 0700 when it is missing and checks that it is a
// real directory owned by us and closed to others. False otherwise.
bool EnsurePrivateFolder(const std::filesystem::path& folder);

// Why `folder` is not a private folder of ours, in words; empty when it is one.
std::string PrivateFolderProblem(const std::filesystem::path& folder);

} // namespace platform
