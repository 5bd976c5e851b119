#pragma once
// An MD5 digest computed while the bytes go by, so that a downloaded file need not be
// read again to be verified.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct evp_md_ctx_st;

namespace Utils {

class Md5Stream {
public:
    Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;
    ~Md5Stream();

    void Reset();
    void Update(const void* data, size_t size);
    // Feeds the first `length` bytes of a file, or all of it; false (and the stream
    // reset) when they cannot all be read.
    bool UpdateFromFile(const std::string& path, std::optional<uint64_t> length = std::nullopt);
    uint64_t Size() const { return size_; }
    // 32 lowercase hex digits of what was fed so far; empty when the digest failed.
    std::string HexDigest() const;

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
    uint64_t size_ = 0;
    bool failed_ = false;
};

} // namespace Utils
