/*
 * Downloads one URL into a ".part" file beside the target and, on success, renames it onto the
 * target. Start first probes for the final URL and length unless earlier values are usable, then
 * Transfer resumes from the ".part" file's size and feeds each written block to a hash pipeline.
 * It then checks the received length and moves the file. Every failure leaves a text in failure_
 * and a summary in failureFacts_, which Start clears at its beginning. The static callbacks reach
 * the object through libcurl's user pointers and read handle_, partFile_ and abort_.
 */
#include "download/CurlClient.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "download/PackageDigest.h"
#include "download/TransferFailure.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/StringUtils.h"

namespace Download {

namespace {

// The unique_ptr deleter closes the file; Transfer releases the pointer before closing it itself
// so it can see fclose's result.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

// Size of a file; -1 when it cannot be read.
int64_t FileSize(const std::string& path)
{
    std::error_code ec;
    // The error_code overload never throws: a missing ".part" file yields -1, which Transfer
    // treats as an empty file.
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

} // namespace

CurlClient::CurlClient(std::wstring url, std::wstring path, void* owner, ProgressFunction progressFn,
                       TransferOptions options)
    : url_(std::move(url)),
      path_(std::move(path)),
      owner_(owner),
      progressFn_(progressFn),
      options_(std::move(options))
{
}

CurlClient::~CurlClient()
{
    std::error_code ec;
    // Removal with an error_code, so a missing ".part" file cannot throw out of the destructor.
    std::filesystem::remove(Utils::WideToMultiByte(GetTargetPath(true), Utils::CP_ACP), ec);
    abort_ = true;
}

std::wstring CurlClient::GetTargetPath(bool partFile) const
{
    return partFile ? path_ + L".part" : path_;
}

void CurlClient::SetProbeResult(std::string realUrl, double fileLength)
{
    realUrl_ = std::move(realUrl);
    fileLength_ = fileLength;
}

int32_t CurlClient::Start()
{
    LOG_LINE(L"start download");
    const std::string partPath = Utils::WideToMultiByte(GetTargetPath(true), Utils::CP_ACP);
    const std::string targetPath = Utils::WideToMultiByte(GetTargetPath(false), Utils::CP_ACP);
    // Probes only when the kept final URL or length is unusable, so retries through the same
    // client reuse them.
    ProbeIfNeeded(Curl::NarrowUrl(url_));

    // Results of the previous Start are cleared, so a failing attempt never reports an earlier
    // attempt's digest or failure.
    receivedDigest_.clear();
    receivedPrehash_.clear();
    failure_.clear();
    failureFacts_ = {};
    int32_t result = kNoFileLength;
    // A length of -1 (none announced) also falls below 1 MiB; the probe's text and facts then
    // become the result with kNoFileLength.
    if (fileLength_ < kMinimumFileLength) {
        failure_ = probeFailure_;
        failureFacts_ = probeFacts_;
    } else {
        result = Transfer(partPath);
    }
    LOG_LINE(L"error:%d:%s", result, Curl::ErrorText(result));
    if (result == 0) {
        // Only a digest of every byte of the file stands for it; otherwise it is read again.
        if (received_.Size() == static_cast<uint64_t>(fileLength_)) {
            if (const auto algorithm = ExpectedDigestAlgorithm(Utils::GetUrlMd5(realUrl_)))
                receivedDigest_ = received_.HexDigest(*algorithm);
            receivedPrehash_ = received_.Digest(Utils::DigestAlgorithm::Blake2b512);
        }
        // The pipeline is emptied before the rename.
        received_.Reset({});
        result = MovePartOntoTarget(partPath, targetPath);
    }
    LOG_LINE(L"end download");
    return result;
}

void CurlClient::ProbeIfNeeded(const std::string& narrowUrl)
{
    if (realUrl_.empty() || fileLength_ < kMinimumFileLength) {
        // Head keeps its handle even when the request fails, so the effective URL, length and HTTP
        // status of a refused request can still be read and described.
        int code = 0;
        if (Curl::Handle handle = Head(narrowUrl, options_, &code)) {
            realUrl_ = GetRealUrl(handle.get());
            fileLength_ = GetDownloadFileLength(handle.get());
            probeFailure_ = DescribeProbe(handle.get(), code, narrowUrl);
        } else {
            // Without a handle there is nothing to read, so the facts name kNoHandle directly.
            probeFailure_ = "libcurl cannot make a request";
            probeFacts_ = {FailureFacts::Kind::Transfer, kNoHandle};
        }
    }
    if (realUrl_.empty() || fileLength_ < kMinimumFileLength) {
        // The second probe runs only if the first left no final URL or a length under 1 MiB.
        // GetRealUrl_Str falls back to the given URL, so the length is then read from the best
        // known URL without following redirects. probeFailure_ keeps the first probe's
        // explanation.
        realUrl_ = GetRealUrl_Str(narrowUrl, options_);
        if (!realUrl_.empty()) fileLength_ = GetDownloadFileLength_Str(realUrl_, options_);
    }
}

// Why the first probe leaves nothing to download: the request failed, the server refused
// it, gave no length, or the file is too small to be the package.
std::string CurlClient::DescribeProbe(CURL* handle, int code, const std::string& narrowUrl)
{
    const TransferFacts facts = ReadTransferFacts(handle, code, narrowUrl);
    probeFacts_ = SummarizeTransferFailure(facts);
    // Transport errors and HTTP 400 and above are described by the shared transfer description;
    // only a request that succeeded is blamed on its content.
    if (code != CURLE_OK || facts.httpStatus >= 400) return DescribeTransferFailure(facts);
    probeFacts_.kind = FailureFacts::Kind::Content;
    // Reaching here means the request succeeded, so a negative length means the server announced
    // none.
    if (fileLength_ < 0) return "no length for " + facts.url + " (HTTP " + std::to_string(facts.httpStatus) + ")";
    return DescribeShortFile(facts.url, static_cast<int64_t>(fileLength_));
}

std::string CurlClient::TargetDirectory() const
{
    // Passed into failure descriptions so a write or disk-full failure can name the directory
    // involved.
    return std::filesystem::path(Utils::WideToMultiByte(path_, Utils::CP_ACP)).parent_path().string();
}

int32_t CurlClient::Transfer(const std::string& partPath)
{
    // Bytes beyond the length cannot belong to this file: start it over.
    std::error_code ec;
    // Example: length 5 MiB, a 6 MiB ".part" file is deleted and the transfer starts from byte 0;
    // a missing file gives -1 and is left alone.
    if (FileSize(partPath) > static_cast<int64_t>(fileLength_)) std::filesystem::remove(partPath, ec);

    Curl::Handle handle = Curl::NewHandle();
    if (!handle) return kNoHandle;
    // Append mode creates a missing file and sends every write to its end, which keeps the file
    // size equal to the resume offset.
    OwnedFile file(std::fopen(partPath.c_str(), "ab+"));
    if (!file) {
        // errno is saved at once, before the conversions below can change it; the system text is
        // cut to 200 characters.
        const int error = errno;
        errorText_ = Utils::MultiByteToWide(std::strerror(error), Utils::CP_ACP).substr(0, 200);
        failure_ = "cannot open " + partPath + ": " + std::generic_category().message(error);
        failureFacts_ = {FailureFacts::Kind::Storage, kPartFileError};
        return kPartFileError;
    }
    // The header list object owns the slist and outlives curl_easy_perform, as libcurl uses the
    // list without copying it.
    Curl::HeaderList headers = Curl::MakeHeaderList({"Connection: keep-alive", "Accept-Encoding: gzip, deflate"});
    int32_t result = SetTransferOptions(handle.get(), headers.get());

    // Read after the oversize check, so the offset is the size of what is really kept. Only a
    // positive size sets a resume range: a 3 MiB file asks for bytes from 3145728 on.
    resumeOffset_ = FileSize(partPath);
    if (static_cast<double>(resumeOffset_) > 1e-10)
        result |= curl_easy_setopt(handle.get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_));
    if (result == 0) {
        // Runs before the GET, so the pipeline holds exactly the bytes already on disk before new
        // blocks are fed behind them.
        CatchUpDigest(partPath);
        // Published only while curl_easy_perform runs, for WriteToPartFile and ProgressCallback,
        // and cleared right after.
        handle_ = handle.get();
        partFile_ = file.get();
        writeErrno_ = 0;
        result = curl_easy_perform(handle.get());
        partFile_ = nullptr;
        handle_ = nullptr;
        if (result != 0) {
            TransferFacts facts = ReadTransferFacts(handle.get(), result, realUrl_);
            // The write errno, target directory and stall limit let the description tell a full
            // disk or a stalled server from a network error.
            facts.writeErrno = writeErrno_;
            facts.targetDir = TargetDirectory();
            facts.stallSeconds = stallSeconds_;
            failure_ = DescribeTransferFailure(facts);
            failureFacts_ = SummarizeTransferFailure(facts);
        }
    }
    handle.reset();
    // Blocks still buffered are written by the close; a disk that fills up fails it.
    if (std::fclose(file.release()) != 0 && result == 0) {
        failure_ = DescribeWriteFailure(errno, TargetDirectory());
        failureFacts_ = {FailureFacts::Kind::Storage, CURLE_WRITE_ERROR};
        result = CURLE_WRITE_ERROR;
    }
    // Even a clean transfer must leave exactly the announced number of bytes on disk.
    if (result == 0) result = CheckReceivedLength(partPath);
    return result;
}

int CurlClient::SetTransferOptions(CURL* handle, curl_slist* headers)
{
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    // Keep-alive probes start after 10 idle seconds and repeat every 10; no overall timeout, since
    // the stall limit given to SetReceiveOptions ends a dead transfer instead.
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 10L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 0L);
    // Only the URL, redirect and receive options feed the result that decides whether the transfer
    // runs.
    int result = curl_easy_setopt(handle, CURLOPT_URL, realUrl_.c_str());
    result |= curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    result |= Curl::SetReceiveOptions(handle, &CurlClient::WriteToPartFile, this, &CurlClient::ProgressCallback, this,
                                      stallSeconds_, options_);
    return result;
}

// The digest the final URL names, and the prehash a signature check will need.
std::vector<Utils::DigestAlgorithm> CurlClient::WantedDigests() const
{
    std::vector<Utils::DigestAlgorithm> wanted;
    // The order matters: CatchUpDigest compares this list with the pipeline's own list to decide
    // whether the pipeline can continue.
    if (const auto algorithm = ExpectedDigestAlgorithm(Utils::GetUrlMd5(realUrl_))) wanted.push_back(*algorithm);
    if (options_.prehash) wanted.push_back(Utils::DigestAlgorithm::Blake2b512);
    return wanted;
}

// The digests follow the ".part" file: bytes already there (an earlier attempt, or one
// whose last blocks never reached the disk) are read once, on the hash thread, before the
// transfer goes on.
void CurlClient::CatchUpDigest(const std::string& partPath)
{
    // A resume offset of -1 counts as nothing on disk.
    const auto onDisk = static_cast<uint64_t>(std::max<int64_t>(resumeOffset_, 0));
    std::vector<Utils::DigestAlgorithm> wanted = WantedDigests();
    // Example: after a failed attempt the pipeline was fed 4 MiB and 4 MiB are on disk with the
    // same algorithms, so hashing continues; with 3.5 MiB on disk it is reset and re-reads those
    // 3.5 MiB.
    if (received_.Size() == onDisk && received_.Algorithms() == wanted) return;
    received_.Reset(std::move(wanted));
    if (onDisk > 0) received_.FeedFile(partPath, onDisk);
}

size_t CurlClient::WriteToPartFile(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<CurlClient*>(client);
    // Returning fewer bytes than offered makes libcurl end the transfer with a write error; only
    // the bytes fwrite accepted are hashed, so the pipeline matches the file.
    const size_t written = std::fwrite(data, 1, size * count, self->partFile_);
    if (written < size * count) self->writeErrno_ = errno;
    self->received_.Feed(data, written);
    return written;
}

// A transfer that ended well but holds other than the announced number of bytes (a
// server whose lengths disagree) is not the package.
int32_t CurlClient::CheckReceivedLength(const std::string& partPath)
{
    // An unreadable file gives -1 and fails the comparison like any other mismatch.
    const int64_t received = FileSize(partPath);
    const auto expected = static_cast<int64_t>(fileLength_);
    if (received == expected) return 0;
    LOG_LINE(L"received %lld bytes of %lld", received, expected);
    failure_ = "received " + std::to_string(received) + " bytes of " + std::to_string(expected) + " from " + realUrl_;
    // A connection cut short looks the same: the rest may come with the next try.
    failureFacts_ = {FailureFacts::Kind::Transfer, CURLE_PARTIAL_FILE};
    // Only a longer file is deleted; a shorter one stays for the next try to resume.
    if (received > expected) {
        std::error_code ec;
        std::filesystem::remove(partPath, ec);
    }
    return CURLE_PARTIAL_FILE;
}

int32_t CurlClient::MovePartOntoTarget(const std::string& partPath, const std::string& targetPath)
{
    std::error_code ec;
    // On failure the ".part" file stays where it is.
    std::filesystem::rename(partPath, targetPath, ec); // replaces an old target
    if (!ec) return 0;
    LOG_LINE(L"cannot move the part file onto the target: %s", Utils::MultiByteToWide(ec.message(), Utils::CP_ACP));
    failure_ = "cannot move " + partPath + " onto " + targetPath + ": " + ec.message();
    failureFacts_ = {FailureFacts::Kind::Storage, CURLE_WRITE_ERROR};
    return CURLE_WRITE_ERROR;
}

int CurlClient::ProgressCallback(void* clientData, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t)
{
    auto* self = static_cast<CurlClient*>(clientData);
    // A nonzero return makes libcurl abort the transfer, which is how Abort and the destructor
    // stop a running GET.
    if (self->abort_) return 1;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Calls within the same second of time() are dropped, so at most one report per second passes.
    if (now <= self->lastProgressTime_) return 0;
    self->lastProgressTime_ = now;

    curl_off_t speed = 0;
    if (!self->handle_ || curl_easy_getinfo(self->handle_, CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK) speed = 0;
    double percent = 0.0;
    // dlNow counts only this request's bytes, so the resumed offset is added: 2 MiB resumed, 1 MiB
    // now, length 4 MiB gives 75%.
    if (self->fileLength_ > kMinimumFileLength) {
        percent = static_cast<double>(dlNow + self->resumeOffset_) / self->fileLength_ * 100.0;
    } else {
        // Without a usable probed length the percentage rests on libcurl's own totals, and nothing
        // is reported until both are positive.
        if (dlNow <= 0 || dlTotal <= 0) return 0;
        percent = static_cast<double>(dlNow) * 100.0 / static_cast<double>(dlTotal);
    }
    if (percent == 0.0) return 0;
    if (self->progressFn_) self->progressFn_(self->owner_, static_cast<double>(speed), 0.0, percent);
    // The sizes are logged in whole MiB by integer division, the speed in KiB per second.
    if (dlTotal != 0)
        LOG_LINE(L" %dM %dM   progress:%f%%  speed:%f \n", dlNow / 1048576, dlTotal / 1048576,
                 static_cast<float>(percent), static_cast<float>(static_cast<double>(speed) / 1024.0));
    return 0;
}

} // namespace Download
