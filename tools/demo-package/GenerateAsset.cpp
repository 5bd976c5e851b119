// generate-asset OUTPUT MIB: writes MIB mebibytes of bytes that do not compress, the same
// for every build, so that the package is as large as a real product's and a download of
// it takes the two-range road.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate-asset OUTPUT MIB\n");
        return 2;
    }
    const long mebibytes = std::strtol(argv[2], nullptr, 10);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || mebibytes <= 0) {
        std::fprintf(stderr, "generate-asset: cannot write %s\n", argv[1]);
        return 1;
    }
    // xorshift64*: fast, and its output is indistinguishable from noise to a compressor.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    std::vector<uint64_t> block(1 << 17); // 1 MiB
    for (long m = 0; m < mebibytes; ++m) {
        for (auto& word : block) {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            word = state * 0x2545F4914F6CDD1Dull;
        }
        if (std::fwrite(block.data(), sizeof block[0], block.size(), out) != block.size()) {
            std::fprintf(stderr, "generate-asset: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
