/*
 * One hash thread, started in the constructor, pops jobs in the order they were queued, updates
 * every digest stream and returns each block to the free list. The receiving thread fills pooled
 * blocks and queues them. The hash thread counts as idle when the queue is empty and busy_ is
 * false; Reset and Digest wait for that before the receiving side touches streams_ and failed_.
 * Because jobs run in queue order, a FeedFile issued before Feed hashes the file's prefix first.
 */
#include "download/HashPipeline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Download {

HashPipeline::HashPipeline() : thread_([this] { Run(); }) {}

HashPipeline::~HashPipeline()
{
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HashPipeline::Reset(std::vector<Utils::DigestAlgorithm> algorithms)
{
    // The fill count is zeroed first so that unsubmitted bytes of the old set are dropped rather
    // than hashed into the new digests.
    current_.used = 0;
    WaitUntilIdle();
    algorithms_ = std::move(algorithms);
    streams_.clear();
    for (Utils::DigestAlgorithm algorithm : algorithms_)
        streams_.push_back(std::make_unique<Utils::DigestStream>(algorithm));
    failed_ = false;
    size_ = 0;
}

void HashPipeline::FeedFile(std::string narrowPath, uint64_t length)
{
    SubmitCurrent();
    Job job;
    job.filePath = std::move(narrowPath);
    job.fileLength = length;
    size_ += length;
    Submit(std::move(job));
}

void HashPipeline::Feed(const void* data, size_t size)
{
    // With no digests wanted, bytes are only counted and no block is taken.
    if (streams_.empty()) {
        size_ += size;
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (current_.block.empty()) current_.block = TakeFreeBlock();
        // For example, 1.5 MiB fed into an empty block fills 1 MiB, submits it, then copies the
        // remaining 0.5 MiB into a fresh block.
        const size_t n = std::min(size, current_.block.size() - current_.used);
        std::memcpy(current_.block.data() + current_.used, bytes, n);
        current_.used += n;
        size_ += n;
        bytes += n;
        size -= n;
        // Partly filled blocks wait here until Digest or FeedFile submits them.
        if (current_.used == current_.block.size()) SubmitCurrent();
    }
}

std::vector<unsigned char> HashPipeline::Digest(Utils::DigestAlgorithm algorithm)
{
    SubmitCurrent();
    WaitUntilIdle();
    // A file job that read short makes every digest empty, not just one of them.
    if (failed_) return {};
    for (const auto& stream : streams_)
        if (stream->Algorithm() == algorithm) return stream->Digest();
    return {};
}

void HashPipeline::SubmitCurrent()
{
    if (current_.used == 0) return;
    Submit(std::move(current_));
    // After the move, a fresh Job has an empty block, so the next Feed takes one from the pool.
    current_ = Job{};
}

void HashPipeline::Submit(Job job)
{
    {
        std::lock_guard lock(lock_);
        queue_.push_back(std::move(job));
    }
    changed_.notify_all();
}

std::vector<unsigned char> HashPipeline::TakeFreeBlock()
{
    std::unique_lock lock(lock_);
    // At most kMaxBlocks (8) blocks are ever allocated; once all are out, the receiver waits here
    // until the hash thread returns one.
    if (freeBlocks_.empty() && blocksMade_ < kMaxBlocks) {
        ++blocksMade_;
        // The lock is released before the 1 MiB allocation so the hash thread is not held up.
        lock.unlock();
        return std::vector<unsigned char>(kBlockSize);
    }
    changed_.wait(lock, [this] { return !freeBlocks_.empty(); });
    std::vector<unsigned char> block = std::move(freeBlocks_.back());
    freeBlocks_.pop_back();
    return block;
}

void HashPipeline::WaitUntilIdle()
{
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void HashPipeline::Run()
{
    std::unique_lock lock(lock_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // When stopping, jobs still queued are hashed first, and the thread returns only once the
        // queue is empty.
        if (queue_.empty()) return; // stopping, with nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Hash(job);
        lock.lock();
        busy_ = false;
        // File jobs carry no block, so nothing goes back to the pool for them.
        if (!job.block.empty()) freeBlocks_.push_back(std::move(job.block));
        changed_.notify_all();
    }
}

void HashPipeline::Hash(Job& job)
{
    if (job.filePath.empty()) {
        for (const auto& stream : streams_) stream->Update(job.block.data(), job.used);
        return;
    }
    // Read once, whatever the number of digests.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(job.filePath.c_str(), "rb"), &std::fclose);
    std::vector<unsigned char> block(kBlockSize);
    uint64_t left = job.fileLength;
    while (file && left > 0) {
        const size_t n =
            std::fread(block.data(), 1, static_cast<size_t>(std::min<uint64_t>(left, block.size())), file.get());
        // A read error or an early end of file leaves `left` above zero, and the job is then
        // marked failed.
        if (n == 0) break;
        for (const auto& stream : streams_) stream->Update(block.data(), n);
        left -= n;
    }
    if (left > 0) failed_ = true;
}

} // namespace Download
