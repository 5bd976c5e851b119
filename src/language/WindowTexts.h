#pragma once
// The texts the installer's windows set from code rather than from markup: messages,
// captions, the progress formats. Their ids are those of "language.json", so they follow
// the chosen language like every text of the markup.

#include <string>

namespace Language {

enum class WindowText : int {
    ProgressFormat = 118,
    ProgressLongWaitFormat = 119,
    FolderDialogTitle = 125,
    TipCaption = 201,
    BoxTitle = 211,
    ProductRunning = 301,
    InvalidPath = 302,
    LowDiskSpace = 303,
    PoorNetwork = 304,
    MessageCaption = 305,
    InstallFailed = 306,
};

// The text in the language loaded last; the window's original Chinese text while no
// language is loaded or the loaded one leaves the text empty, so that no box is ever blank.
std::wstring Text(WindowText id);

} // namespace Language
