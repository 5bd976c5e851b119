#pragma once
// What a finished installation leaves behind for the next installer run and for the
// product: the registry record, "set.ini" in the install directory, and the time stamp
// of the product's analytics settings file.
//
// Nothing here reports failure to the user: a record that cannot be written is left out.

#include <string>

namespace Install {

class CInstallationRecords {
public:
    // Registry record, then the settings files (at installation success).
    void RecordInstallation();
    // "InstallPath", and "UnInstallEp" when the uninstaller file exists.
    void RecordRegistry();
    // "set.ini" [Install] APPStore, AppName, DeviceID, VHSensorsAnalyticsIni, and the
    // analytics file's [Init] UpdateTime (at installation start and success).
    void RecordSettings();

    // The package's "InstPath=", else the chosen install directory.
    std::wstring installPath;
    // The package's "UninstEp=", else empty ("uninst.ep" in installPath).
    std::wstring uninstallerPath;
    // The installer's own file name; empty: the running executable's.
    std::wstring installerFileName;
};

// The version a signed package vouched for, kept beside the installation's registry
// record ("Version") at each successful installation, so that the next installer run
// refuses an older one.
void RecordInstalledVersion(const std::string& version);
// Empty when none is recorded.
std::string ReadInstalledVersion();

// The product's data folder (not created): the user's data folder + VarnholtData/Tessaly,
// or the documents folder when there is no data folder.
std::wstring GetDataFolder();

// "%d-%02d-%02d %02d:%02d:%02d" of the local time.
std::wstring FormatUpdateTime();

} // namespace Install
