#pragma once
// A digest computed while the bytes go by, so that a downloaded file need not be read
// again to be verified. MD5 is the package digest the URL has always carried; SHA-256 the
// stronger one it may carry instead; BLAKE2b-512 the prehash a package signature covers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct evp_md_ctx_st;

namespace Utils {

enum class DigestAlgorithm { Md5, Sha256, Blake2b512 };

class DigestStream {
public:
    explicit DigestStream(DigestAlgorithm algorithm);
    DigestStream(const DigestStream&) = delete;
    DigestStream& operator=(const DigestStream&) = delete;
    ~DigestStream();

    DigestAlgorithm Algorithm() const { return algorithm_; }
    void Reset();
    void Update(const void* data, size_t size);
    // Feeds the first `length` bytes of a file, or all of it; false (and the stream
    // reset) when they cannot all be read.
    bool UpdateFromFile(const std::string& path, std::optional<uint64_t> length = std::nullopt);
    uint64_t Size() const { return size_; }
    // The digest of what was fed so far; empty when the digest failed.
    std::vector<unsigned char> Digest() const;
    // The same as lowercase hex digits.
    std::string HexDigest() const;

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    DigestAlgorithm algorithm_;
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
    uint64_t size_ = 0;
    bool failed_ = false;
};

class Md5Stream : public DigestStream {
public:
    Md5Stream() : DigestStream(DigestAlgorithm::Md5) {}
};

// Lowercase hex digits of bytes.
std::string HexString(const std::vector<unsigned char>& bytes);

} // namespace Utils
