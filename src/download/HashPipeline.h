#pragma once
// Digests of a download computed on a thread of their own, so that the thread receiving
// the bytes only copies them into a block and goes on receiving: hashing inline would cap
// a single stream at the hash's speed. The receiving thread fills blocks of 1 MiB; full
// blocks wait in a bounded queue (the receiver waits when all blocks are in use) and come
// back to it once hashed. Bytes already on disk (a resumed download) are read once by the
// hash thread itself before the blocks that follow them.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "utils/Md5Stream.h"

namespace Download {

class HashPipeline {
public:
    static constexpr size_t kBlockSize = 1 << 20;
    static constexpr size_t kMaxBlocks = 8;

    HashPipeline();
    HashPipeline(const HashPipeline&) = delete;
    HashPipeline& operator=(const HashPipeline&) = delete;
    ~HashPipeline();

    // Starts over with these digests; waits for the hash thread to finish what it has.
    void Reset(std::vector<Utils::DigestAlgorithm> algorithms);
    const std::vector<Utils::DigestAlgorithm>& Algorithms() const { return algorithms_; }
    // The first `length` bytes of a file, read on the hash thread.
    void FeedFile(std::string narrowPath, uint64_t length);
    void Feed(const void* data, size_t size);
    // Bytes fed so far, hashed or not.
    uint64_t Size() const { return size_; }
    // Waits until everything fed is hashed. The digest of `algorithm`; empty when it is not
    // computed here or a file could not be read whole.
    std::vector<unsigned char> Digest(Utils::DigestAlgorithm algorithm);
    std::string HexDigest(Utils::DigestAlgorithm algorithm) { return Utils::HexString(Digest(algorithm)); }

private:
    struct Job {
        std::vector<unsigned char> block;
        size_t used = 0;
        std::string filePath; // a file job when not empty
        uint64_t fileLength = 0;
    };

    void Run();
    void Hash(Job& job);
    void Submit(Job job);
    void SubmitCurrent();
    void WaitUntilIdle();
    std::vector<unsigned char> TakeFreeBlock();

    // The receiving thread's side.
    std::vector<Utils::DigestAlgorithm> algorithms_;
    Job current_;
    uint64_t size_ = 0;

    // Shared with the hash thread, under `lock_`.
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::vector<unsigned char>> freeBlocks_;
    size_t blocksMade_ = 0;
    bool busy_ = false;
    bool stopping_ = false;

    // Touched by the hash thread while it works, by the receiver once it is idle.
    std::vector<std::unique_ptr<Utils::DigestStream>> streams_;
    bool failed_ = false;

    std::thread thread_;
};

} // namespace Download
