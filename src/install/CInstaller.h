#pragma once
// Runs the downloaded product package silently and turns the status lines it writes to
// its standard output into installation events (2001-2004) and information events
// (3000-3009). Created once by the orchestration and reused for every attempt; the
// orchestration sets the public parameters before each Start and leaves them alone while
// a run is in progress.

#include <string>
#include <string_view>
#include <vector>

#include "install/StatusRunner.h"

namespace Install {

class CInstaller : public CStatusRunner {
public:
    // `packageCommand` is the package path in double quotes, the command line's first
    // token; `installDir` empty lets the package choose.
    CInstaller(InstallEventCallback callback, std::wstring packageCommand, std::wstring installDir,
               bool desktopShortcut, bool quickLaunchShortcut, bool adminAccount);
    // Ends a package that still runs and waits for the run's thread.
    ~CInstaller();

    // Waits without time limit for the previous run to end, rebuilds the command line and
    // starts the install thread ("ABDEF"). From inside the callback (on the run's own
    // thread, which cannot wait for itself) it does nothing.
    void Start();

    // Sends the events of one decoded chunk of output. 0: nothing final seen; 1: the
    // package reported success; 1000: it reported failure (the last final line decides).
    int Parse(std::wstring_view text);

    const std::wstring& CommandLine() const { return commandLine_; }
    unsigned CodePage() const { return codePage_; }

    std::wstring installDir;
    bool quickLaunchShortcut;
    bool desktopShortcut;
    bool adminAccount;
    bool adminGroupMember = true;
    std::wstring language;
    // Appended to the command line when not empty (the configuration's install command).
    std::wstring installCommand;
    // How long a package that wrote its final state line has to end and close its output;
    // one that still runs then is ended, and the installation ends as the line said.
    int finalLineGraceMs = kFinalLineGraceMs;
    static constexpr int kFinalLineGraceMs = 10000;

private:
    // The package path, without the quotes of the command line's first token.
    std::wstring Program() const;
    std::vector<std::wstring> BuildArguments() const;
    // A package that wrote no final line failed when it was ended by a signal or exited
    // with a code other than 0; the words say how it ended.
    static std::wstring DescribeFailedEnd(int exitCode, int signalNumber);
    void Run();
    // Reads and parses output until a final line, or until the package has ended and what
    // it left in the pipe is read. True when no final line came.
    bool ReadUntilFinal(class CPackageProcess& child);
    int ParseLine(std::wstring_view line);

    std::wstring packageCommand_;
    std::vector<std::wstring> arguments_;
    std::wstring commandLine_;
    // Announced by "Encode=" lines; applies from the next chunk on and is kept between runs.
    unsigned codePage_ = 0;
};

} // namespace Install
