// The end of a multi-part attempt: wait for the ranges, merge, verify, report.
#include <filesystem>

#include "download/MTCurlDownloader.h"
#include "download/PackageDigest.h"
#include "download/PartFiles.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace {

// Merging and verifying are steps of the finishing thread: their lines carry its name.
constexpr const wchar_t* kFinishTag = L"CMTCurlDownloader::waitForFinishThreadFun";

} // namespace

void CMTCurlDownloader::waitForFinishThreadFun(CMTCurlDownloader* self)
{
    for (auto& part : self->parts_)
        if (part->thread.joinable()) part->thread.join();
    const std::string narrowPath = Utils::WideToMultiByte(self->path_, Utils::CP_ACP);
    if (self->stop_.IsSet()) {
        self->ClearParts();
        return;
    }
    int32_t failure = 0;
    for (const auto& part : self->parts_) {
        if (part->status != DownloadPartNode::kComplete) {
            failure = part->status;
            break;
        }
    }
    if (failure == 0) failure = self->MergeParts(narrowPath);
    if (failure != 0) {
        self->ReportFailure(failure, narrowPath);
        return;
    }
    self->VerifyAndReport(narrowPath);
}

// 0 when the target holds every range; otherwise a failure status, with the target and
// the part files gone (what is left of them cannot be resumed).
int32_t CMTCurlDownloader::MergeParts(const std::string& narrowPath)
{
    SetLastPercent(0.0);
    const std::string mergeTarget = GetPartPath(narrowPath, 0);
    // The digest of the whole file: the first range's, computed while it arrived (read
    // again when part of it came from an earlier attempt), then the others as they are
    // copied, so that the file is not read once more to be verified.
    Utils::Md5Stream& digest = parts_.front()->digest;
    const auto firstSize = static_cast<uint64_t>(ExistingFileSize(mergeTarget));
    if (digest.Size() != firstSize) {
        digest.Reset();
        digest.UpdateFromFile(mergeTarget, firstSize);
    }
    bool merged = true;
    for (size_t i = 1; i < parts_.size(); ++i) {
        merged = merged && AppendFile(mergeTarget, parts_[i]->partPath, &digest);
        LOG_LINE_AS(kFinishTag, L"partPath::%s", Utils::MultiByteToWide(parts_[i]->partPath, Utils::CP_ACP));
    }
    std::error_code ec;
    if (merged) std::filesystem::rename(mergeTarget, narrowPath, ec);
    DeletePartFiles(narrowPath);
    int32_t failure = !merged || ec ? CURLE_WRITE_ERROR : 0;
    if (failure == 0 && ExistingFileSize(narrowPath) != fileLength_) failure = CURLE_PARTIAL_FILE;
    if (failure != 0) {
        LOG_LINE(L"merge failed:%d", failure);
        std::filesystem::remove(narrowPath, ec);
    }
    receivedMd5_ = digest.Size() == static_cast<uint64_t>(fileLength_) ? digest.HexDigest() : std::string();
    return failure;
}

void CMTCurlDownloader::VerifyAndReport(const std::string& narrowPath)
{
    switch (CheckPackageDigest(expectedMd5_, narrowPath, receivedMd5_)) {
    case DigestVerdict::Mismatch: {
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
    case DigestVerdict::NoDigest:
        Send(DL_CODE_MD5_ERROR, 0.0, L"mtcurl获取url-md5失败");
        break;
    case DigestVerdict::Match:
        break;
    }
    LOG_LINE_AS(kFinishTag, L"finish recv");
    ClearParts();
    Send(DL_CODE_SUCCESS, 0.0, L"LibCurl");
}

void CMTCurlDownloader::ReportFailure(int32_t status, const std::string& narrowPath)
{
    ClearParts();
    if (LastPercent() == 0.0) DeletePartFiles(narrowPath);
    const int32_t next = RetryOnceThenFail();
    if (next == DL_CODE_FAIL) SetLastPercent(0.0);
    Send(next, static_cast<double>(status), L"LibCurl");
}
