/*
 * Downloads one package over up to two HTTP byte ranges in parallel. Start_Down probes the final
 * URL and length with a bodiless request, splits the length into ranges, and starts one thread per
 * pending range, spaced 100 ms apart. Then, on the worker thread, it joins those threads, merges
 * the part files into the target, checks the MD5 expected for the final URL and sends the outcome.
 * Each range writes its part file through WritePart and retries within a budget. Progress from all
 * ranges is summed under progressLock_ into at most one event per second.
 */
#include "download/MTCurlDownloader.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "download/PackageDigest.h"
#include "download/PartFiles.h"
#include "download/TransferFailure.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/StringUtils.h"

namespace Download {

namespace {

// Lengths under 20 MiB get one range and longer ones get two; for example, 15 MiB gives 1 and 25
// MiB gives 2.
constexpr int64_t kSplitGranularity = 10485760; // 10 MiB
constexpr int64_t kMaxParts = 2;
constexpr int64_t kMinimumLength = 256; // 255 bytes or less count as no length
// A partial transfer costs 1 and any other failure costs 2, so a range gets up to 12 or 6 retries
// respectively.
constexpr int kRangeRetryBudget = 12;
constexpr uint32_t kRangeRetryPauseMs = 400;
constexpr uint32_t kRangeStartSpacingMs = 100;
constexpr long kRangeStallSeconds = 5;
// Merging and verifying are steps of the finishing part: their lines carry its name.
constexpr const wchar_t* kFinishTag = L"CMTCurlDownloader::waitForFinishThreadFun";

std::wstring Wide(const std::string& utf8)
{
    return Utils::MultiByteToWide(utf8, Utils::CP_ACP);
}

} // namespace

CMTCurlDownloader::CMTCurlDownloader(InstallEventCallback callback, std::wstring url, std::wstring path,
                                     TransferOptions options)
    : WorkerDownloader(std::move(callback), std::move(url), std::move(path), std::move(options))
{
    // A new downloader never resumes from an earlier run.
    const std::string narrowPath = Utils::WideToMultiByte(path_, Utils::CP_ACP);
    std::error_code ec;
    // The error_code overload turns a missing target into no error rather than an exception.
    std::filesystem::remove(narrowPath, ec);
    DeletePartFiles(narrowPath);
}

CMTCurlDownloader::~CMTCurlDownloader()
{
    StopWork(); // the transfers and pauses watch the stop signal
    ClearParts();
}

uint64_t CMTCurlDownloader::BytesHeld() const
{
    const std::string narrowPath = Utils::WideToMultiByte(path_, Utils::CP_ACP);
    // Every part index up to kMaxParts is summed, whether or not the current split uses it.
    int64_t bytes = ExistingFileSize(narrowPath);
    for (int index = 0; index < kMaxParts; ++index) bytes += ExistingFileSize(GetPartPath(narrowPath, index));
    return static_cast<uint64_t>(bytes);
}

void CMTCurlDownloader::Start_Down()
{
    Send(DL_CODE_START, 1.0, L"");
    CountAttempt();
    LOG_LINE(L"start download");
    const std::string narrowPath = Utils::WideToMultiByte(path_, Utils::CP_ACP);
    const std::string narrowUrl = Curl::NarrowUrl(url_);

    std::error_code ec;
    std::filesystem::remove(narrowPath, ec);
    // When some progress was already reported, part files are kept, and SplitIntoParts resumes
    // each range after the bytes it holds.
    if (LastPercent() == 0.0) DeletePartFiles(narrowPath); // otherwise the ranges resume

    // After a successful probe, a whole retry reuses the URL and length, so the ranges stay at the
    // same offsets as the part files on disk.
    if (realUrl_.empty() || fileLength_ < kMinimumLength) {
        if (!getRealDownloadUrl(narrowUrl)) {
            Send(DL_CODE_FAIL, 0.0, L"LibCurl");
            return;
        }
    }
    SplitIntoParts(narrowPath);
    StartRangeThreads();
    // This blocks the worker thread until every range thread has ended.
    waitForFinishThreadFun();
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& narrowUrl)
{
    // These are cleared first so that a failed probe leaves nothing stale for the test in
    // Start_Down.
    realUrl_.clear();
    expectedMd5_.clear();
    fileLength_ = 0;
    if (!options_.probeRealUrl) {
        SetLastFailure("the final URL and length of " + narrowUrl + " were not probed");
        return false;
    }

    Curl::Handle handle = Curl::NewHandle();
    if (!handle) {
        SetLastFailure("libcurl cannot make a request", {FailureFacts::Kind::Transfer, -997});
        return false;
    }
    Curl::HeaderList headers = Curl::MakeHeaderList({"Connection: keep-alive"});
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    int code = curl_easy_setopt(h, CURLOPT_URL, narrowUrl.c_str());
    code |= curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    code |= curl_easy_setopt(h, CURLOPT_MAXREDIRS, Curl::kMaxRedirects);
    code |= curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    code |= Curl::ApplyTransportSecurity(h, options_);
    code |= curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Curl::DiscardBody);
    code |= curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
    code |= curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The request runs only if every option was set.
    if (code == 0) code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        SetLastFailure(ReadTransferFacts(h, code, narrowUrl));
        return false;
    }

    const char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective) {
        realUrl_ = effective;
        LOG_LINE(L"Download File real url %s", Wide(realUrl_));
        expectedMd5_ = Utils::GetUrlMd5(realUrl_);
    }
    curl_off_t length = -1;
    long status = 0;
    // The length is taken only from a 2xx or 3xx response. An unknown length is reported as -1,
    // which then fails the minimum-length test.
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399) {
        fileLength_ = length;
        LOG_LINE(L"Download File Length %lld", fileLength_);
    }
    // No fail-on-error option is set here, so a 4xx or 5xx still returns CURLE_OK, and the failure
    // is read from the response instead.
    if (status >= 400) SetLastFailure(ReadTransferFacts(h, CURLE_OK, narrowUrl));
    else if (fileLength_ < kMinimumLength) SetLastFailure("no usable length for " + narrowUrl);
    return !realUrl_.empty() && fileLength_ >= kMinimumLength;
}

void CMTCurlDownloader::SplitIntoParts(const std::string& narrowPath)
{
    // For example, with fileLength_ 20971521, count is 2 and share is 10485760: range 0 covers
    // 0..10485759 and range 1 covers 10485760..20971520, taking the extra byte.
    const int64_t count = std::clamp<int64_t>(fileLength_ / kSplitGranularity, 1, kMaxParts);
    const int64_t share = fileLength_ / count;
    int64_t offset = 0;
    for (int64_t i = 0; i < count; ++i) {
        auto part = std::make_unique<DownloadPartNode>();
        part->partPath = GetPartPath(narrowPath, static_cast<int>(i));
        const int64_t existing = ExistingFileSize(part->partPath);
        part->received = existing;
        // A resumed range starts after the bytes its part file already holds.
        part->pos = offset + existing;
        offset += i == count - 1 ? fileLength_ - offset : share;
        part->end = offset - 1;
        part->handle = Curl::NewHandle();
        part->url = realUrl_;
        // Only the first range is digested while it arrives, since the merged file's MD5 starts
        // with its bytes; the other ranges join the digest during the merge.
        part->digestWhileWriting = i == 0;
        // A part file that already covers its whole range counts as complete and gets neither a
        // file nor a thread.
        if (part->pos > part->end) {
            part->status = DownloadPartNode::kComplete;
        } else {
            // Append mode makes new bytes follow the ones already present.
            part->file = std::fopen(part->partPath.c_str(), "ab+");
            if (!part->file) part->status = DownloadPartNode::kPartFileError;
        }
        parts_.push_back(std::move(part));
    }
}

void CMTCurlDownloader::StartRangeThreads()
{
    for (auto& part : parts_) {
        if (part->status != DownloadPartNode::kPending) continue;
        try {
            part->thread = std::thread(&CMTCurlDownloader::downloadThreadFun, this, part.get());
        } catch (const std::system_error&) {
            // A thread that cannot be started marks its range failed, and the finish step then
            // reports it.
            part->status = CURLE_FAILED_INIT;
            continue;
        }
        // When the pause returns false, no further ranges are started; those left pending have no
        // thread to join.
        if (!stop_.Pause(kRangeStartSpacingMs)) return;
    }
}

void CMTCurlDownloader::downloadThreadFun(DownloadPartNode* part)
{
    int budget = kRangeRetryBudget;
    int32_t result = downloadExe(part);
    // Trace for repeated timeouts: the budget goes 12, 10, 8, 6, 4, 2, 0, which is six retries and
    // seven transfers. Each retry resumes from part->pos.
    while (result != 0 && budget > 0 && !stop_.IsSet()) {
        budget -= result == CURLE_PARTIAL_FILE ? 1 : 2;
        LOG_LINE(L"CurlDownLoader Code=%d", result);
        if (!stop_.Pause(kRangeRetryPauseMs)) break;
        CountAttempt();
        result = downloadExe(part);
    }
    // On a failed last attempt the part file is still open, and it is closed here.
    if (part->file) {
        std::fclose(part->file);
        part->file = nullptr;
    }
}

int32_t CMTCurlDownloader::downloadExe(DownloadPartNode* part)
{
    // The range is inclusive and rebuilt from pos, so a retry asks only for the bytes still
    // missing; for example, "10485760-20971520".
    const std::string range = std::to_string(part->pos) + "-" + std::to_string(part->end);
    CURL* h = part->handle.get();
    int code = curl_easy_setopt(h, CURLOPT_URL, part->url.c_str());
    // There is no overall time limit; a stalled range is instead ended by the 5-second low-speed
    // rule.
    code |= curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
    code |= curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    code |= Curl::SetReceiveOptions(h, &CMTCurlDownloader::WritePart, part, &CMTCurlDownloader::ProgressCallback, this,
                                    kRangeStallSeconds, options_);
    code |= curl_easy_setopt(h, CURLOPT_RANGE, range.c_str());
    // If an option cannot be set, that code becomes the result without a transfer.
    if (code != 0) return code;

    part->writeErrno = 0;
    int32_t result = curl_easy_perform(h);
    if (result != 0) LOG_LINE(L"error:%d:%s", result, Curl::ErrorText(result));
    else LOG_LINE(L"curl_easy_cleanup");
    TransferFacts facts = ReadTransferFacts(h, result, part->url);
    facts.writeErrno = part->writeErrno;
    facts.targetDir = std::filesystem::path(part->partPath).parent_path().string();
    facts.stallSeconds = kRangeStallSeconds;
    // The facts are read before the reset. The reset returns the handle to default options for its
    // next attempt while libcurl keeps its live connections.
    curl_easy_reset(h);

    // The range is complete when pos is one past the last offset.
    const bool rangeComplete = part->pos == part->end + 1;
    // A server that sends more than the range asked for has its surplus cut off by the
    // write function, which libcurl reports as a write error: the range itself is whole.
    if (result == CURLE_WRITE_ERROR && rangeComplete) result = 0;
    // A server that ends the range early without saying so has not sent the range.
    if (result == 0 && !rangeComplete) result = CURLE_PARTIAL_FILE;
    // The file is closed only on success; the bytes it buffered must reach the disk before the
    // range counts as done.
    if (result == 0 && part->file) {
        // Blocks still buffered are written by the close; a full disk fails it.
        if (std::fclose(part->file) != 0) {
            facts.writeErrno = errno;
            result = CURLE_WRITE_ERROR;
        }
        part->file = nullptr;
    }
    facts.code = result;
    if (result != 0) {
        part->failure = DescribeTransferFailure(facts);
        part->failureFacts = SummarizeTransferFailure(facts);
    }
    part->status = result;
    return result;
}

size_t CMTCurlDownloader::WritePart(char* data, size_t size, size_t count, void* userData)
{
    auto* part = static_cast<DownloadPartNode*>(userData);
    // Returning 0 makes libcurl end the transfer with a write error, which downloadExe turns into
    // success when the range is already whole.
    if (!part->file || part->pos > part->end) return 0;
    const auto offered = static_cast<int64_t>(size * count);
    // For example, if 100 bytes are still wanted and 512 are offered, only 100 are written; the
    // short return aborts the transfer as surplus.
    const int64_t wanted = std::min(offered, part->end - part->pos + 1);
    const size_t written = std::fwrite(data, 1, static_cast<size_t>(wanted), part->file);
    // A short write keeps its errno, and the short return ends the transfer with a write error.
    if (written < static_cast<size_t>(wanted)) part->writeErrno = errno;
    // Only bytes that actually reached the file enter the digest.
    if (part->digestWhileWriting) part->digest.Update(data, written);
    part->pos += static_cast<int64_t>(written);
    part->received += static_cast<int64_t>(written);
    return written;
}

int CMTCurlDownloader::ProgressCallback(void* downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* self = static_cast<CMTCurlDownloader*>(downloader);
    // A nonzero return aborts the transfer; this is how the stop signal reaches running ranges.
    if (self->stop_.IsSet()) return 1;
    std::lock_guard lock(self->progressLock_);
    const auto now = static_cast<int64_t>(std::time(nullptr));
    // lastProgressTime_ is shared by all ranges under the lock, so events come at most once per
    // second in total.
    if (now <= self->lastProgressTime_) return 0;
    self->lastProgressTime_ = now;

    double percent = 0.0;
    if (self->fileLength_ >= kMinimumLength) {
        for (const auto& part : self->parts_) {
            const int64_t received = part->received;
            // Resumed bytes count too. For example, two ranges each holding 6553600 of 26214400
            // bytes give 25 + 25 = 50 percent.
            if (received > 0) percent += static_cast<double>(received) * 100.0 / static_cast<double>(self->fileLength_);
        }
        if (percent > 100.0) return 0;
    }
    // An event is sent only after a rise of at least one point. lastPercent_ also decides whether
    // part files are kept for resuming.
    if (percent - self->lastPercent_ >= 1.0) {
        self->lastPercent_ = percent;
        self->Send(DL_CODE_PROGRESS, percent / 100.0, L"");
    }
    return 0;
}

void CMTCurlDownloader::ClearParts()
{
    parts_.clear(); // each part joins its thread, releases its handle and closes its file
}

double CMTCurlDownloader::LastPercent()
{
    std::lock_guard lock(progressLock_);
    return lastPercent_;
}

void CMTCurlDownloader::SetLastPercent(double percent)
{
    std::lock_guard lock(progressLock_);
    lastPercent_ = percent;
}

// The end of a multi-part attempt: wait for the ranges, merge, verify, report.
void CMTCurlDownloader::waitForFinishThreadFun()
{
    for (auto& part : parts_)
        if (part->thread.joinable()) part->thread.join();
    const std::string narrowPath = Utils::WideToMultiByte(path_, Utils::CP_ACP);
    // When stopped, the parts are dropped without any event.
    if (stop_.IsSet()) {
        ClearParts();
        return;
    }
    int32_t failure = 0;
    std::string words;
    FailureFacts facts;
    // The first range that is not complete decides the reported failure, and later ranges'
    // failures go unreported.
    for (const auto& part : parts_) {
        if (part->status != DownloadPartNode::kComplete) {
            failure = part->status;
            const bool partFile = part->status == DownloadPartNode::kPartFileError;
            words = partFile ? "cannot open " + part->partPath : part->failure;
            facts = partFile ? FailureFacts{FailureFacts::Kind::Storage, failure} : part->failureFacts;
            break;
        }
    }
    if (failure == 0) {
        failure = MergeParts(narrowPath, words);
        facts = {failure == CURLE_WRITE_ERROR ? FailureFacts::Kind::Storage : FailureFacts::Kind::Content, failure};
    }
    if (failure != 0) {
        ReportFailure(failure, words, facts, narrowPath);
        return;
    }
    VerifyAndReport(narrowPath);
}

// 0 when the target holds every range; otherwise a failure status, with the target and
// the part files gone (what is left of them cannot be resumed).
int32_t CMTCurlDownloader::MergeParts(const std::string& narrowPath, std::string& words)
{
    // Progress is reset before merging, so any failure from here on deletes the part files rather
    // than resuming them.
    SetLastPercent(0.0);
    // The first range's digest was computed while it arrived: the others join it as they
    // are copied, so that the file is not read once more to be verified.
    const PartMerge merge =
        MergePartFiles(narrowPath, static_cast<int>(parts_.size()), parts_.front()->digest, fileLength_);
    for (size_t i = 1; i < parts_.size(); ++i)
        LOG_LINE_AS(kFinishTag, L"partPath::%s", Utils::MultiByteToWide(parts_[i]->partPath, Utils::CP_ACP));
    int32_t failure = 0;
    const std::string directory = std::filesystem::path(narrowPath).parent_path().string();
    if (merge.outcome == PartMerge::Outcome::WriteFailed) {
        failure = CURLE_WRITE_ERROR;
        words = "cannot join the parts of the package in " + directory;
    }
    if (merge.outcome == PartMerge::Outcome::WrongLength) {
        failure = CURLE_PARTIAL_FILE;
        words = "the joined parts in " + directory + " are not " + std::to_string(fileLength_) + " bytes long";
    }
    if (failure != 0) LOG_LINE(L"merge failed:%d", failure);
    // The merged digest lets VerifyAndReport avoid reading the file again.
    receivedMd5_ = merge.md5;
    return failure;
}

void CMTCurlDownloader::VerifyAndReport(const std::string& narrowPath)
{
    switch (CheckPackageDigest(expectedMd5_, narrowPath, receivedMd5_)) {
    // On a mismatch the target and parts are dropped. The next event code comes from
    // RetryOnceThenFail, where DL_CODE_FAIL means no retry is left.
    case DigestVerdict::Mismatch: {
        SetLastFailure(DescribeDigestMismatch(expectedMd5_, ReceivedDigest(expectedMd5_, narrowPath, receivedMd5_)));
        Send(DL_CODE_MD5_ERROR, 0.0, L"mtcurl文件md5校验失败");
        std::error_code ec;
        std::filesystem::remove(narrowPath, ec);
        ClearParts();
        const int32_t next = RetryOnceThenFail();
        if (next == DL_CODE_FAIL) LOG_LINE_AS(kFinishTag, L"finish recv, md5 chaek failed and retry failed.");
        else LOG_LINE_AS(kFinishTag, L"finish recv, md5 chaek failed retry once.");
        Send(next, 0.0, L"LibCurl");
        return;
    }
    // When no expected digest exists, the MD5 error event is sent and then success still follows.
    case DigestVerdict::NoDigest: Send(DL_CODE_MD5_ERROR, 0.0, L"mtcurl获取url-md5失败"); break;
    case DigestVerdict::Match: break;
    }
    LOG_LINE_AS(kFinishTag, L"finish recv");
    ClearParts();
    Send(DL_CODE_SUCCESS, 0.0, L"LibCurl");
}

void CMTCurlDownloader::ReportFailure(int32_t status, const std::string& words, const FailureFacts& facts,
                                      const std::string& narrowPath)
{
    // The parts are released before the retry decision so their files are closed before any
    // deletion.
    ClearParts();
    SetLastFailure(words, facts);
    // Part files are deleted only when no progress was reported; otherwise the retry resumes them.
    if (LastPercent() == 0.0) DeletePartFiles(narrowPath);
    const int32_t next = RetryOnceThenFail();
    // After a final failure, progress is reset so a later start begins from scratch.
    if (next == DL_CODE_FAIL) SetLastPercent(0.0);
    // The failing status travels as the event's value.
    Send(next, static_cast<double>(status), L"LibCurl");
}

} // namespace Download
