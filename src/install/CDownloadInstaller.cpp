#include "install/CDownloadInstaller.h"

#include <filesystem>
#include <mutex>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/SystemHttpDownloader.h"
#include "install/CInstaller.h"
#include "install/CUnInstaller.h"
#include "install/InstallationRecords.h"
#include "install/KeptInstallation.h"
#include "install/PreviousInstallation.h"
#include "install/TempFolder.h"
#include "platform/Clock.h"
#include "platform/FileClone.h"
#include "platform/NewFile.h"
#include "platform/RegistryStore.h"
#include "platform/WholeFile.h"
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

// Moves a file, by a rename where both are on one file system, else by a copy.
bool MoveFile(const std::wstring& from, const std::wstring& to)
{
    std::error_code ec;
    const fs::path source = Utils::WideToPath(from);
    const fs::path target = Utils::WideToPath(to);
    fs::rename(source, target, ec);
    if (!ec) return true;
    fs::remove(target, ec);
    if (!platform::CloneFile(source, target, ec)) return false;
    fs::remove(source, ec);
    return true;
}

std::wstring Wide(const std::string& text)
{
    return Utils::MultiByteToWide(text, Utils::CP_UTF8);
}

} // namespace

CDownloadInstaller::CDownloadInstaller(InstallEventCallback windowCallback, InstallOptions options)
    : windowCallback_(std::move(windowCallback)),
      options_(std::move(options))
{
}

CDownloadInstaller::~CDownloadInstaller()
{
    // Each worker only starts what is released after it: the download (or a continuation
    // with a kept package) starts the uninstaller or the package, the uninstaller the
    // package. A run stopped here puts a kept earlier installation back before it ends.
    {
        std::lock_guard lock(startLock_);
        stopping_ = true;
    }
    continuation_.reset();
    ReleaseDownloader();
    uninstallRunner_.reset();
    installRunner_.reset();
    RemoveKeptPackage();
}

void CDownloadInstaller::InterruptPackage(int signalNumber)
{
    {
        std::lock_guard lock(startLock_); // nothing new starts from here on
        stopping_ = true;
    }
    continuation_.reset();
    if (installRunner_) installRunner_->Interrupt(signalNumber);
    if (uninstallRunner_) uninstallRunner_->Interrupt(signalNumber);
    DeleteFile(CurrentPackagePath());
    RemoveKeptPackage();
}

void CDownloadInstaller::RemoveKeptPackage()
{
    std::lock_guard lock(updateLock_);
    if (workersUsePrivateFolder_ || packageKept_) DeleteFile(KeptPackagePath());
    packageKept_ = false;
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

std::wstring CDownloadInstaller::KeptPackagePath()
{
    const std::wstring folder = GetInstallerTempFolder();
    return folder.empty() ? std::wstring() : JoinPath(folder, L"__Package_Tessaly.exe");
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

void CDownloadInstaller::ReleaseDownloader()
{
    if (!downloader_) return;
    downloader_.get_deleter()(downloader_.get());
    (void)downloader_.release();
}

void CDownloadInstaller::PrepareWorkers(const std::wstring& packageFile)
{
    // An update's package goes to the private folder, out of the earlier uninstaller's
    // reach; any other to the install directory, so a new directory is a new file too.
    const bool samePackage = packageFile == downloadTarget_ && parameters_.downloadUrl == downloaderUrl_;
    if (downloader_ && installRunner_ && samePackage) return;
    ReleaseDownloader();
    installRunner_.reset();
    downloader_ = CreateDownloader(packageFile);
    downloadTarget_ = packageFile;
    downloaderUrl_ = parameters_.downloadUrl;
    installRunner_ = std::make_unique<CInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { InstallHandler(code, value, text); },
        L"\"" + packageFile + L"\"", parameters_.installDir, parameters_.desktopShortcut,
        parameters_.quickLaunchShortcut, parameters_.adminAccount);
    installRunner_->SetRunEndedHandler([this] { OnRunEnded(); });
    std::lock_guard lock(updateLock_);
    workersUsePrivateFolder_ = updating_;
}

void CDownloadInstaller::Start(SequenceParameters parameters)
{
    continuation_.reset(); // the one of an earlier attempt has ended with its sequence
    const std::wstring packagePath = PackagePathIn(parameters.installDir);
    {
        std::lock_guard lock(parametersLock_);
        parameters_ = std::move(parameters);
        packagePath_ = packagePath;
    }
    LOG_LINE(L"DL_TYPE=%d\r\n", options_.downloadType);

    std::error_code ec;
    const std::wstring& uninstaller = parameters_.previousUninstaller;
    const bool updating = !uninstaller.empty() && fs::is_regular_file(Utils::WideToPath(uninstaller), ec);
    const std::wstring privatePackage = updating ? KeptPackagePath() : std::wstring();
    if (updating && privatePackage.empty()) {
        // Nowhere out of the earlier uninstaller's reach: the earlier installation stays.
        LOG_LINE(L"UNIST_CODE_ERROR: no private folder for the package");
        Report(UNIST_CODE_ERROR, 0, L"no private folder for the package");
        return;
    }
    updating_ = updating;
    PrepareWorkers(updating ? privatePackage : packagePath);
    installRunner_->installDir = parameters_.installDir;
    installRunner_->desktopShortcut = parameters_.desktopShortcut;
    installRunner_->quickLaunchShortcut = parameters_.quickLaunchShortcut;
    installRunner_->adminAccount = parameters_.adminAccount;
    installRunner_->adminGroupMember = parameters_.adminGroupMember;
    installRunner_->language = parameters_.language;
    installRunner_->installCommand = options_.installCommand;
    {
        std::lock_guard lock(updateLock_);
        heldFailure_.reset();
        uninstallSucceeded_ = false;
        installStarted_ = false;
        startedUrl_ = parameters_.downloadUrl;
    }
    if (updating) PrepareUninstall();

    if (HasKeptPackage()) {
        LOG_LINE(L"the verified package of the failed attempt runs again");
        continuation_ = std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [this](void*) -> uint32_t {
            ContinueWithPackage(true);
            return 0;
        });
        continuation_->Resume();
        return;
    }
    downloader_->StartDownload();
}

void CDownloadInstaller::RestartDownload()
{
    if (downloader_ && !stopping_) downloader_->StartDownload();
}

bool CDownloadInstaller::HasKeptPackage()
{
    std::lock_guard lock(updateLock_);
    const std::wstring kept = KeptPackagePath();
    std::error_code ec;
    // Only for the same file and address: an attempt into another directory gets a package
    // of its own, downloaded there.
    const bool usable = packageKept_ && keptPackageUrl_ == parameters_.downloadUrl &&
                        keptPackageTarget_ == downloadTarget_ && !kept.empty() &&
                        fs::is_regular_file(Utils::WideToPath(kept), ec);
    packageKept_ = false;
    // Another address's package, or one that an installer ended by a signal left behind.
    if (!usable) DeleteFile(kept);
    return usable;
}

void CDownloadInstaller::KeepPackage(const std::wstring& packageFile)
{
    const std::wstring kept = KeptPackagePath();
    if (kept.empty() || (packageFile != kept && !MoveFile(packageFile, kept))) {
        LOG_LINE(L"the package cannot be kept for another attempt");
        return;
    }
    std::lock_guard lock(updateLock_);
    packageKept_ = true;
    keptPackageUrl_ = startedUrl_;
    keptPackageTarget_ = packageFile;
}

void CDownloadInstaller::PrepareUninstall()
{
    const std::wstring copyPath = UninstallerCopyPath();
    const std::wstring& uninstaller = parameters_.previousUninstaller;
    earlierDir_ = Utils::PathToWide(Utils::WideToPath(uninstaller).parent_path());
    journalFile_ = DefaultUpdateJournalFile();
    if (!copyPath.empty()) {
        std::error_code ec;
        // A failed copy does not stop the sequence: the runner reports the missing file.
        // A new file, so that nothing planted at the copy's path is written through or run.
        if (!platform::CopyToNewFile(Utils::WideToPath(uninstaller), Utils::WideToPath(copyPath), 0700, ec))
            LOG_LINE(L"cannot copy the uninstaller: %s", Utils::MultiByteToWide(ec.message(), Utils::CP_ACP));
    }
    uninstallRunner_ = std::make_unique<CUnInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { UninstallHandler(code, value, text); }, copyPath,
        earlierDir_, UninstallAccounts{parameters_.adminAccount, parameters_.adminGroupMember});
    uninstallRunner_->SetRunEndedHandler([this] { OnUninstallEnded(); });
}

bool CDownloadInstaller::StartUnlessStopping(const std::function<void()>& start)
{
    std::lock_guard lock(startLock_);
    if (stopping_) return false;
    start();
    return true;
}

void CDownloadInstaller::WaitForProductToEnd() const
{
    // In install-anew mode the product may still run; it is not removed under its feet.
    while (options_.installAnew && !stopping_ && IsProductRunning(parameters_.scope)) platform::SleepMs(100);
}

std::vector<std::wstring> CDownloadInstaller::OutsideFilesOfEarlierInstallation() const
{
    std::vector<std::wstring> files{Utils::PathToWide(platform::RegistryStore::DefaultFile()),
                                    JoinPath(GetDataFolder(), L"VHSensorsAnalytics.ini")};
    const auto manifest = platform::ReadWholeFile(Utils::WideToPath(JoinPath(earlierDir_, L"uninst.manifest")));
    if (manifest.status == platform::FileContents::Status::Ok)
        for (std::wstring& entry : DesktopEntriesOfManifest(manifest.bytes)) files.push_back(std::move(entry));
    return files;
}

void CDownloadInstaller::ContinueWithPackage(bool keptPackage)
{
    if (!updating_) {
        // A kept package goes back where the package runner runs it.
        if (keptPackage && downloadTarget_ != KeptPackagePath()) {
            Utils::CreateDirectories(CurrentInstallDir());
            MoveFile(KeptPackagePath(), downloadTarget_);
        }
        StartUnlessStopping([this] { installRunner_->Start(); });
        return;
    }
    WaitForProductToEnd();
    if (stopping_) return;
    std::string error;
    auto journal = KeepEarlierInstallation({earlierDir_, OutsideFilesOfEarlierInstallation(), journalFile_}, error);
    if (!journal) {
        // Nothing was touched: the earlier installation stays as it is.
        LOG_LINE(L"UNIST_CODE_ERROR: %s", Wide(error));
        KeepPackage(downloadTarget_);
        if (!stopping_) Report(UNIST_CODE_ERROR, 0, Wide(error).c_str());
        return;
    }
    {
        std::lock_guard lock(updateLock_);
        kept_ = *journal;
    }
    if (!StartUnlessStopping([this] { uninstallRunner_->Start(); })) {
        std::lock_guard lock(updateLock_);
        DiscardKeptInstallation(*std::exchange(kept_, std::nullopt), journalFile_);
    }
}

bool CDownloadInstaller::HoldFailure(int32_t code, double value, const wchar_t* text)
{
    std::lock_guard lock(updateLock_);
    if (!heldFailure_) heldFailure_ = HeldEvent{code, value, text ? text : L""};
    return true;
}

void CDownloadInstaller::OnUninstallEnded()
{
    bool proceed = false;
    {
        std::lock_guard lock(updateLock_);
        proceed = kept_ && uninstallSucceeded_ && !heldFailure_;
        installStarted_ = proceed;
    }
    // The package starts once the uninstaller has ended, not at its success line: it
    // might still be removing files.
    if (proceed && StartUnlessStopping([this] { installRunner_->Start(); })) return;
    EndFailedAttempt();
}

void CDownloadInstaller::OnRunEnded()
{
    bool ended = false;
    {
        std::lock_guard lock(updateLock_);
        ended = heldFailure_ || kept_; // a success has let go of what was kept
    }
    if (ended) EndFailedAttempt();
}

void CDownloadInstaller::EndFailedAttempt()
{
    std::optional<UpdateJournal> journal;
    std::optional<HeldEvent> failure;
    {
        std::lock_guard lock(updateLock_);
        journal = std::exchange(kept_, std::nullopt);
        failure = std::exchange(heldFailure_, std::nullopt);
    }
    if (journal) {
        std::string error;
        if (RestoreEarlierInstallation(*journal, journalFile_, error))
            LOG_LINE(L"the earlier installation in %s is back", journal->installDir);
        else LOG_LINE(L"the earlier installation cannot be put back (the next run tries again): %s", Wide(error));
    }
    // Verified and out of the install directory: another attempt needs no download.
    KeepPackage(downloadTarget_);
    if (failure && !stopping_) Report(failure->code, failure->value, failure->text.c_str());
}

void CDownloadInstaller::Report(int32_t code, double value, const wchar_t* text)
{
    if (windowCallback_) windowCallback_(code, value, text);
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
    // The downloaders report progress now and then; a download that succeeded is whole,
    // and the bar stands where the download's share ends while the earlier version goes.
    if (code == DL_CODE_SUCCESS && windowCallback_) windowCallback_(DL_CODE_PROGRESS, 1.0, L"");
    if (windowCallback_) windowCallback_(code, value, text);
    switch (code) {
    case DL_CODE_START:
        // An update downloads into the private folder; the install directory waits.
        if (!updating_) Utils::CreateDirectories(CurrentInstallDir());
        LOG_LINE(L"DL_CODE_START");
        break;
    case DL_CODE_PROGRESS: LOG_LINE(L"DL_CODE_PROGRESS"); break;
    case DL_CODE_SUCCESS:
        LOG_LINE(L"DOWNLOAD_SUCCESS");
        if (!stopping_) ContinueWithPackage(false);
        LOG_LINE(L"DL_CODE_SUCCESS");
        break;
    case DL_CODE_FAIL: {
        const std::wstring packagePath = CurrentPackagePath();
        DeleteFile(packagePath);
        DeleteFile(downloadTarget_);
        std::lock_guard lock(lastFailedPackageLock);
        if (!lastFailedPackage.empty()) DeleteFile(lastFailedPackage);
        lastFailedPackage = updating_ ? downloadTarget_ : packagePath;
        LOG_LINE(L"DL_CODE_FAIL");
        if (downloader_) LOG_LINE(L"the download failed: %s", Wide(downloader_->LastFailure()));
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
    if (code == IST_CODE_START) {
        std::function<void()> atPackageStart;
        {
            std::lock_guard lock(parametersLock_);
            atPackageStart = parameters_.atPackageStart;
        }
        if (atPackageStart) atPackageStart();
    }
    // A failure is told once the package has ended and what it replaced is back.
    if (code != IST_CODE_FAIL && windowCallback_) windowCallback_(code, value, text);
    switch (code) {
    case IST_CODE_START: LOG_LINE(L"IST_CODE_START"); break;
    case IST_CODE_PROGRESS: LOG_LINE(L"IST_CODE_PROGRESS"); break;
    case IST_CODE_SUCCESS: {
        verification_.RecordAdmittedVersion();
        DeleteFile(CurrentPackagePath());
        DeleteFile(downloadTarget_);
        std::lock_guard lock(updateLock_);
        if (kept_) DiscardKeptInstallation(*std::exchange(kept_, std::nullopt), journalFile_);
        packageKept_ = false;
        LOG_LINE(L"INSTALL_SUCCESS");
        break;
    }
    case IST_CODE_FAIL:
        HoldFailure(code, value, text);
        // The package runner's own file is kept for another attempt once the package has
        // ended; a package file of another directory goes.
        if (CurrentPackagePath() != downloadTarget_) DeleteFile(CurrentPackagePath());
        LOG_LINE(L"IST_CODE_FAIL: %s", std::wstring(text ? text : L""));
        break;
    default: break;
    }
}

void CDownloadInstaller::UninstallHandler(int32_t code, double value, const wchar_t* text)
{
    const bool failure = code == UNIST_CODE_FAIL || code == UNIST_CODE_ERROR;
    if (!failure && windowCallback_) windowCallback_(code, value, text);
    switch (code) {
    case UNIST_CODE_START: LOG_LINE(L"UNIST_CODE_START"); break;
    case UNIST_CODE_PROGRESS: LOG_LINE(L"UNIST_CODE_PROGRESS"); break;
    case UNIST_CODE_SUCCESS: {
        LOG_LINE(L"UNIST_CODE_SUCCESS");
        std::lock_guard lock(updateLock_);
        uninstallSucceeded_ = true;
        break;
    }
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        HoldFailure(code, value, text);
        LOG_LINE(code == UNIST_CODE_FAIL ? L"UNIST_CODE_FAIL: %s" : L"UNIST_CODE_ERROR: %s",
                 std::wstring(text ? text : L""));
        break;
    default: break;
    }
}

} // namespace Install
