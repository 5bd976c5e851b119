#pragma once
// Asking the user for a folder without holding up the window thread: the dialog is a
// separate program (zenity) run and read on a worker thread, and its answer is handed to a
// completion that the caller typically posts back to its window.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

namespace platform {

class FolderBrowser {
public:
    // The chosen folder, or nothing when the user cancelled or the dialog failed. Called
    // once, on the browser's worker thread: it should only hand the answer over (post it).
    using Completion = std::function<void(std::optional<std::string> folder)>;

    // `dialogProgram` is the zenity to run; empty means no dialog can be shown.
    explicit FolderBrowser(std::string dialogProgram);
    // zenity as found on PATH, when installed.
    static FolderBrowser FromPath();
    // Ends a dialog still open (its completion then gets no folder) and waits for the worker.
    ~FolderBrowser();
    FolderBrowser(FolderBrowser&&) noexcept;
    FolderBrowser& operator=(FolderBrowser&&) = delete;
    FolderBrowser(const FolderBrowser&) = delete;
    FolderBrowser& operator=(const FolderBrowser&) = delete;

    bool IsAvailable() const;
    // Opens the dialog with the title, starting in `startFolder`, and returns at once. False
    // (and the completion is never called) without a dialog program, while an earlier
    // dialog is still open, or when the program cannot be started. With `parentWindow` (the
    // display server's id of the window asking, 0: none) the dialog is modal to that window
    // and stays above it.
    bool Start(const std::string& title, const std::string& startFolder, Completion completion,
               uint64_t parentWindow = 0);
    // The dialog's command line (argv) for these values.
    std::vector<std::string> Arguments(const std::string& title, const std::string& startFolder,
                                       uint64_t parentWindow) const;
    // True from a successful Start until its completion has returned.
    bool IsOpen() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
