// The bench driver of bench/download/run.sh.
//   bench_download single|single-prehash|multi URL TARGET  downloads with one of our downloaders
//   bench_download merge SIZE_MIB FOLDER     joins two halves and digests the result
// Prints "seconds=<elapsed> rss_mib=<peak resident memory>" and exits 0 on success.
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/PartFiles.h"
#include "utils/Md5.h"
#include "utils/Md5Stream.h"
#include "utils/StringUtils.h"

using Download::AppendFile;
using Download::CCurlDownloader;
using Download::CDownloader;
using Download::CMTCurlDownloader;

namespace {

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Lets the main thread block until a downloader ends. The callback runs on the downloader's side
// and stores the ending code under the mutex. Wait returns once a nonzero code is stored, so zero
// stands for "not ended yet".
class DownloadWaiter {
public:
    InstallEventCallback Callback()
    {
        return [this](int32_t code, double value, const wchar_t*) {
            // Codes other than success, fail and retry, such as progress reports, leave the waiter
            // asleep.
            if (code != DL_CODE_SUCCESS && code != DL_CODE_FAIL && code != DL_CODE_RETRY) return;
            std::lock_guard lock(mutex_);
            code_ = code;
            value_ = value;
            done_.notify_all();
        };
    }
    int32_t Wait()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return code_ != 0; });
        return code_;
    }
    // Read without the lock; DownloadOnce reads it only after Wait has returned and the downloader
    // has been destroyed.
    double Value() const { return value_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int32_t code_ = 0;
    double value_ = 0;
};

int DownloadOnce(const std::string& kind, const std::string& url, const std::string& target)
{
    DownloadWaiter waiter;
    const std::wstring wideUrl = Utils::MultiByteToWide(url, Utils::CP_UTF8);
    const std::wstring widePath = Utils::MultiByteToWide(target, Utils::CP_ACP);
    std::unique_ptr<CDownloader> downloader;
    // "single-prehash": the single stream computing a signature's prehash besides the digest.
    Download::TransferOptions options;
    options.prehash = kind == "single-prehash";
    // Any kind starting with "single" gets the single-stream downloader with the prehash option;
    // anything else gets the multi-part downloader, which takes no options. Both callbacks point
    // at the waiter, which is declared first and so outlives the downloader.
    if (kind.starts_with("single"))
        downloader = std::make_unique<CCurlDownloader>(waiter.Callback(), wideUrl, widePath, options);
    else downloader = std::make_unique<CMTCurlDownloader>(waiter.Callback(), wideUrl, widePath);
    // The clock starts after construction, so only StartDownload and the transfer itself are
    // timed.
    const auto start = std::chrono::steady_clock::now();
    downloader->StartDownload();
    const int32_t code = waiter.Wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The downloader is destroyed before the report, and that teardown is left out of the seconds
    // value.
    downloader.reset();
    std::printf("seconds=%.3f rss_mib=%.1f code=%d value=%.0f\n", seconds, PeakResidentMiB(), code, waiter.Value());
    // A fail or retry ending exits with 1.
    return code == DL_CODE_SUCCESS ? 0 : 1;
}

// The merge and verification of a finished multi-part download, on two halves: as the
// downloader does it (the first half's digest was computed while it arrived, so it is
// taken before the clock starts), and by reading the merged file again.
int Merge(long mib, const std::filesystem::path& folder)
{
    const std::string first = (folder / "merge.bin_0").string();
    const std::string second = (folder / "merge.bin_1").string();
    const std::string merged = (folder / "merge.bin").string();
    // Each half is mib/2 blocks of 1 MiB, with the first byte set to the block index so the blocks
    // differ. For example, mib = 5 gives two 2 MiB halves and a 4 MiB merged file; an odd MiB is
    // dropped.
    auto makeHalves = [&] {
        std::vector<char> block(1 << 20, 'x');
        for (const std::string& path : {first, second}) {
            std::ofstream out(path, std::ios::binary);
            for (long i = 0; i < mib / 2; ++i) {
                block[0] = static_cast<char>(i);
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
            }
        }
    };
    makeHalves();
    Utils::Md5Stream digest;
    // The first half is hashed before the clock starts, standing in for a digest built while that
    // part arrived.
    digest.UpdateFromFile(first, static_cast<uint64_t>(mib / 2) << 20);
    auto start = std::chrono::steady_clock::now();
    // Passing the digest lets the second half be hashed as it is appended, so no re-read is
    // needed.
    bool ok = AppendFile(first, second, &digest);
    std::filesystem::rename(first, merged);
    const std::string streamed = digest.HexDigest();
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::filesystem::remove(merged);
    // The second pass rebuilds both halves, because the first pass consumed them into the merged
    // file.
    makeHalves();
    start = std::chrono::steady_clock::now();
    // The && keeps a failure from the first pass.
    ok = AppendFile(first, second) && ok;
    std::filesystem::rename(first, merged);
    const std::string reread = Utils::FileMd5Hex(merged);
    const double rereading = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.3f rss_mib=%.1f reread_seconds=%.3f digest=%s\n", ours, PeakResidentMiB(), rereading,
                streamed.c_str());
    // Both digests must agree and be 32 hex characters (128-bit MD5). This rejects an empty digest
    // that would otherwise compare equal.
    return ok && streamed == reread && streamed.size() == 32 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc == 4 && (kind == "single" || kind == "single-prehash" || kind == "multi"))
        return DownloadOnce(argv[1], argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "merge") return Merge(std::stol(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: bench_download single|single-prehash|multi URL TARGET | merge SIZE_MIB FOLDER\n");
    // Exit code 2 marks a usage error, apart from 1 for a failed run.
    return 2;
}
