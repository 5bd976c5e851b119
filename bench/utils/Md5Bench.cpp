// MD5 throughput of Utils::FileMd5Hex against md5sum on the same file, in one run.
//   bench_md5 [SIZE_MIB]   (default 256)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "utils/Md5.h"

namespace {

// Steady-clock time since `since`, as fractional seconds.
double Seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv)
{
    const long mib = argc > 1 ? std::stol(argv[1]) : 256;
    const auto path = std::filesystem::temp_directory_path() / "tessaly-bench-md5.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // A 1 MiB block of pseudo-random bytes from fixed seed 1, written mib times, so each run
        // hashes the same content of exactly mib MiB.
        std::vector<char> block(1 << 20);
        std::mt19937 random(1);
        for (auto& c : block) c = static_cast<char>(random());
        for (long i = 0; i < mib; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    // Single quotes keep the path one shell word; md5sum's printed digest is discarded.
    const std::string command = "md5sum '" + path.string() + "' > /dev/null";
    // Warm the page cache for both.
    if (std::system(command.c_str()) != 0) return 1;

    // Each result is the best of three rounds; 1e9 ensures the first round replaces it.
    double ours = 1e9, peer = 1e9;
    std::string digest;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        digest = Utils::FileMd5Hex(path.string());
        ours = std::min(ours, Seconds(start));
        start = std::chrono::steady_clock::now();
        // This time includes starting the shell and the md5sum process.
        if (std::system(command.c_str()) != 0) return 1;
        peer = std::min(peer, Seconds(start));
    }
    std::filesystem::remove(path);
    std::printf("file: %ld MiB, digest %s\n", mib, digest.c_str());
    // Throughput is MiB over seconds, and peer/ours is our throughput divided by md5sum's. For
    // example, 256 MiB in 0.5 s against 0.4 s gives 512 and 640 MiB/s, a ratio of 0.80.
    std::printf("FileMd5Hex: %.0f MiB/s   md5sum: %.0f MiB/s   ratio (ours/md5sum throughput): %.2f\n", mib / ours,
                mib / peer, peer / ours);
    return 0;
}
