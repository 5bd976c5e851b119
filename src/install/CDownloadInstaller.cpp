#include "install/CDownloadInstaller.h"

#include <filesystem>
#include <mutex>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/SystemHttpDownloader.h"
#include "install/CInstaller.h"
#include "install/CUnInstaller.h"
#include "install/PreviousInstallation.h"
#include "install/TempFolder.h"
#include "platform/Clock.h"
#include "platform/NewFile.h"
#include "utils/Log.h"
#include "utils/ProcessUtils.h"
#include "utils/StringUtils.h"

namespace Install {

using Download::CCurlDownloader;
using Download::CMTCurlDownloader;
using Download::SystemHttpDownloader;

namespace fs = std::filesystem;

namespace {

// The package of the latest download failure, shared by every instance.
std::mutex lastFailedPackageLock;
std::wstring lastFailedPackage;

void DeleteFile(const std::wstring& path)
{
    if (path.empty()) return;
    std::error_code ec;
    fs::remove(Utils::WideToPath(path), ec);
}

} // namespace

CDownloadInstaller::CDownloadInstaller(InstallEventCallback windowCallback, InstallOptions options)
    : windowCallback_(std::move(windowCallback)),
      options_(std::move(options))
{
}

CDownloadInstaller::~CDownloadInstaller()
{
    // Each handler only touches what is released after its sender: the uninstall
    // handler starts the download, the download handler starts the package. Handlers
    // still running clean up after their event, but start nothing new.
    stopping_ = true;
    productWait_.reset();
    uninstallRunner_.reset();
    downloader_.reset();
    installRunner_.reset();
}

void CDownloadInstaller::InterruptPackage(int signalNumber)
{
    stopping_ = true; // nothing new starts from here on
    if (installRunner_) installRunner_->Interrupt(signalNumber);
    if (uninstallRunner_) uninstallRunner_->Interrupt(signalNumber);
    DeleteFile(CurrentPackagePath());
}

void CDownloadInstaller::WaitUntilPackageEnded()
{
    if (installRunner_) installRunner_->WaitUntilDone();
}

bool CDownloadInstaller::IsPackageRunning() const
{
    return installRunner_ && installRunner_->IsRunning();
}

std::wstring CDownloadInstaller::PackagePathIn(std::wstring_view installDir)
{
    return std::wstring(installDir) + L"/__Package_Tessaly.exe";
}

std::wstring CDownloadInstaller::CurrentPackagePath() const
{
    std::lock_guard lock(parametersLock_);
    return packagePath_;
}

std::wstring CDownloadInstaller::CurrentInstallDir() const
{
    std::lock_guard lock(parametersLock_);
    return parameters_.installDir;
}

std::wstring CDownloadInstaller::UninstallerCopyPath()
{
    const std::wstring folder = GetInstallerTempFolder();
    return folder.empty() ? std::wstring() : JoinPath(folder, kUninstallerCopyName);
}

std::wstring CDownloadInstaller::LastFailedPackage()
{
    std::lock_guard lock(lastFailedPackageLock);
    return lastFailedPackage;
}

std::unique_ptr<Download::CDownloader> CDownloadInstaller::CreateDownloader(const std::wstring& packagePath)
{
    auto handler = [this](int32_t code, double value, const wchar_t* text) { DownloadHandler(code, value, text); };
    const Download::TransferOptions transfer = verification_.PrepareDownload(packagePath);
    switch (options_.downloadType) {
    case 2: return std::make_unique<SystemHttpDownloader>(handler, parameters_.downloadUrl, packagePath, transfer);
    case 3: return std::make_unique<CMTCurlDownloader>(handler, parameters_.downloadUrl, packagePath, transfer);
    default: return std::make_unique<CCurlDownloader>(handler, parameters_.downloadUrl, packagePath, transfer);
    }
}

void CDownloadInstaller::PrepareWorkers(const std::wstring& packagePath)
{
    const bool samePackage = packagePath == packagePath_ && parameters_.downloadUrl == downloaderUrl_;
    if (!samePackage) {
        downloader_.reset();
        installRunner_.reset();
    }
    {
        std::lock_guard lock(parametersLock_);
        packagePath_ = packagePath;
    }
    if (!downloader_) {
        downloader_ = CreateDownloader(packagePath);
        downloaderUrl_ = parameters_.downloadUrl;
    }
    if (!installRunner_) {
        installRunner_ = std::make_unique<CInstaller>(
            [this](int32_t code, double value, const wchar_t* text) { InstallHandler(code, value, text); },
            L"\"" + packagePath + L"\"", parameters_.installDir, parameters_.desktopShortcut,
            parameters_.quickLaunchShortcut, parameters_.adminAccount);
    }
}

void CDownloadInstaller::Start(SequenceParameters parameters)
{
    const std::wstring packagePath = PackagePathIn(parameters.installDir);
    {
        std::lock_guard lock(parametersLock_);
        parameters_ = std::move(parameters);
    }
    LOG_LINE(L"DL_TYPE=%d\r\n", options_.downloadType);
    PrepareWorkers(packagePath);
    installRunner_->installDir = parameters_.installDir;
    installRunner_->desktopShortcut = parameters_.desktopShortcut;
    installRunner_->quickLaunchShortcut = parameters_.quickLaunchShortcut;
    installRunner_->adminAccount = parameters_.adminAccount;
    installRunner_->adminGroupMember = parameters_.adminGroupMember;
    installRunner_->language = parameters_.language;
    installRunner_->installCommand = options_.installCommand;

    std::error_code ec;
    const std::wstring& uninstaller = parameters_.previousUninstaller;
    if (!uninstaller.empty() && fs::is_regular_file(Utils::WideToPath(uninstaller), ec)) {
        StartUninstall();
        return;
    }
    downloader_->StartDownload();
}

void CDownloadInstaller::RestartDownload()
{
    if (downloader_ && !stopping_) downloader_->StartDownload();
}

void CDownloadInstaller::StartUninstall()
{
    const std::wstring copyPath = UninstallerCopyPath();
    const std::wstring& uninstaller = parameters_.previousUninstaller;
    const std::wstring ownerDir = Utils::PathToWide(Utils::WideToPath(uninstaller).parent_path());
    if (!copyPath.empty()) {
        std::error_code ec;
        // A failed copy does not stop the sequence: the runner reports the missing file.
        // A new file, so that nothing planted at the copy's path is written through or run.
        if (!platform::CopyToNewFile(Utils::WideToPath(uninstaller), Utils::WideToPath(copyPath), 0700, ec))
            LOG_LINE(L"cannot copy the uninstaller: %s", Utils::MultiByteToWide(ec.message(), Utils::CP_ACP));
    }
    productWait_.reset(); // an earlier wait has ended: it started the earlier runner
    uninstallRunner_ = std::make_unique<CUnInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { UninstallHandler(code, value, text); }, copyPath,
        ownerDir, UninstallAccounts{parameters_.adminAccount, parameters_.adminGroupMember});

    if (!options_.installAnew) {
        uninstallRunner_->Start();
        return;
    }
    // In install-anew mode the product may still run; the uninstaller starts once it has
    // ended. The wait runs beside the caller, which is the window thread.
    productWait_ =
        std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [this, scope = parameters_.scope](void*) -> uint32_t {
            while (!stopping_ && IsProductRunning(scope)) platform::SleepMs(100);
            if (!stopping_) uninstallRunner_->Start();
            return 0;
        });
    productWait_->Resume();
}

void CDownloadInstaller::DownloadHandler(int32_t code, double value, const wchar_t* text)
{
    // Before anything is done with the package, or anyone hears of it: a package its
    // signature does not vouch for is a failed download.
    if (code == DL_CODE_SUCCESS && !verification_.Admit(*downloader_, [this] { return stopping_.load(); })) {
        code = DL_CODE_FAIL;
        value = 0.0;
        text = L"Signature";
    }
    if (windowCallback_) windowCallback_(code, value, text);
    switch (code) {
    case DL_CODE_START:
        Utils::CreateDirectories(CurrentInstallDir());
        LOG_LINE(L"DL_CODE_START");
        break;
    case DL_CODE_PROGRESS: LOG_LINE(L"DL_CODE_PROGRESS"); break;
    case DL_CODE_SUCCESS:
        LOG_LINE(L"DOWNLOAD_SUCCESS");
        if (!stopping_) installRunner_->Start();
        LOG_LINE(L"DL_CODE_SUCCESS");
        break;
    case DL_CODE_FAIL: {
        const std::wstring packagePath = CurrentPackagePath();
        DeleteFile(packagePath);
        std::lock_guard lock(lastFailedPackageLock);
        if (!lastFailedPackage.empty()) DeleteFile(lastFailedPackage);
        lastFailedPackage = packagePath;
        LOG_LINE(L"DL_CODE_FAIL");
        break;
    }
    case DL_CODE_RETRY:
        LOG_LINE(L"DL_CODE_RETRY");
        if (!stopping_) downloader_->StartDownload();
        break;
    default: break;
    }
}

void CDownloadInstaller::InstallHandler(int32_t code, double value, const wchar_t* text)
{
    if (windowCallback_) windowCallback_(code, value, text);
    switch (code) {
    case IST_CODE_START: LOG_LINE(L"IST_CODE_START"); break;
    case IST_CODE_PROGRESS: LOG_LINE(L"IST_CODE_PROGRESS"); break;
    case IST_CODE_SUCCESS:
        verification_.RecordAdmittedVersion();
        DeleteFile(CurrentPackagePath());
        LOG_LINE(L"INSTALL_SUCCESS");
        break;
    case IST_CODE_FAIL:
        DeleteFile(CurrentPackagePath());
        LOG_LINE(L"IST_CODE_FAIL");
        break;
    default: break;
    }
}

void CDownloadInstaller::UninstallHandler(int32_t code, double value, const wchar_t* text)
{
    if (windowCallback_) windowCallback_(code, value, text);
    switch (code) {
    case UNIST_CODE_START: LOG_LINE(L"UNIST_CODE_START"); break;
    case UNIST_CODE_PROGRESS: LOG_LINE(L"UNIST_CODE_PROGRESS"); break;
    case UNIST_CODE_SUCCESS:
        LOG_LINE(L"UNIST_CODE_SUCCESS");
        if (installRunner_ && !stopping_) downloader_->StartDownload();
        break;
    case UNIST_CODE_FAIL: LOG_LINE(L"UNIST_CODE_FAIL"); break;
    case UNIST_CODE_ERROR: LOG_LINE(L"UNIST_CODE_ERROR"); break;
    default: break;
    }
}

} // namespace Install
