#pragma once
// The installer's settings: built-in defaults, then "VarnholtInstallerConfig.ini" beside
// the executable (section "Install"), then the command line. Written on the main thread
// before any worker thread exists, read without a lock afterwards (Language excepted,
// which the window thread may change).
//
// How each setting is read (its option, its file key, its conversion) is one row of the
// table in config/ConfigOptions.cpp.

#include <cstdint>
#include <string>

inline constexpr const wchar_t* kDefaultDownloadUrl = L"http://127.0.0.1:18406/software/406";

struct InstallerConfig {
    std::wstring ProductName = L"Tessaly";
    std::wstring ProductVersion = L"1.7.9";
    std::wstring ExeFileName = L"NULL";
    std::wstring DlAppNameSuffix = L".downloader";
    std::wstring DlAppVersion;
    std::wstring InstCmd;
    std::wstring DownloadUrl = kDefaultDownloadUrl;
    int32_t DownloadType = 1;
    bool IsCheckNet = false;
    bool IsEnableAppSensors = true;
    double DownloadScale = 0.7;
    bool ProbeRealUrl = true;
    int32_t Language = -1;
    bool InsNew = false;
    // A CA bundle for servers with a private certificate authority ("CaFile" in the
    // file, "-cafile=" on the command line); empty: the system's store only.
    std::wstring CaFile;
    // Publisher keys a package's signature must verify with: base64 minisign public-key
    // lines separated by blanks, added to the keys built into the program.
    std::wstring PublicKey;
    // Whether a package older than the installed version may be installed.
    bool AllowDowngrade = false;
    // How long a failing download keeps being retried, in seconds; 0: the attempts alone
    // decide.
    int32_t RetryFor = 300;

    // The process-wide record: the defaults and the file beside the running executable,
    // loaded on the first call. The entry point applies the command line to it.
    static InstallerConfig& Instance();
};
