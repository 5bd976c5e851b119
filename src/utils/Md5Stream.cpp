/*
 * Wraps an OpenSSL message-digest context so a digest can be fed piece by piece, from memory or
 * from a file in 1 MiB blocks, and read at any time. A failure at any step sets a flag that makes
 * Digest return empty until Reset starts over. Size counts the bytes handed to Update either way.
 */
#include "utils/Md5Stream.h"

#include <openssl/evp.h>

#include <cstdio>

namespace Utils {

namespace {

// Any value outside the two listed cases, Md5 included, falls through to MD5.
const EVP_MD* MessageDigest(DigestAlgorithm algorithm)
{
    switch (algorithm) {
    case DigestAlgorithm::Sha256: return EVP_sha256();
    case DigestAlgorithm::Blake2b512: return EVP_blake2b512();
    case DigestAlgorithm::Md5: break;
    }
    return EVP_md5();
}

} // namespace

void DigestStream::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

DigestStream::DigestStream(DigestAlgorithm algorithm) : algorithm_(algorithm), context_(EVP_MD_CTX_new())
{
    Reset();
}

DigestStream::~DigestStream() = default;

void DigestStream::Reset()
{
    size_ = 0;
    // A context that could not be allocated or initialised leaves the stream failed; every later
    // Update then only counts bytes.
    failed_ = !context_ || EVP_DigestInit_ex(context_.get(), MessageDigest(algorithm_), nullptr) != 1;
}

void DigestStream::Update(const void* data, size_t size)
{
    if (size == 0) return;
    if (failed_ || EVP_DigestUpdate(context_.get(), data, size) != 1) failed_ = true;
    size_ += size;
}

bool DigestStream::UpdateFromFile(const std::string& path, std::optional<uint64_t> length)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        Reset();
        return false;
    }
    std::vector<unsigned char> block(1 << 20);
    // Without a length the limit is effectively endless, so the loop stops only at end of file or
    // on a read error.
    uint64_t left = length.value_or(UINT64_MAX);
    while (left > 0) {
        const size_t n =
            std::fread(block.data(), 1, static_cast<size_t>(std::min<uint64_t>(left, block.size())), file.get());
        if (n == 0) break;
        Update(block.data(), n);
        left -= n;
    }
    // With a length, a file shorter than it leaves bytes unread and counts as incomplete; without
    // one, only a read error does. Example: length 10 on a 6-byte file leaves left at 4.
    const bool complete = length ? left == 0 : !std::ferror(file.get());
    if (!complete) Reset();
    return complete;
}

std::vector<unsigned char> DigestStream::Digest() const
{
    if (failed_) return {};
    // Finishing a copy leaves the live context open, so more bytes can be fed after a Digest call.
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> copy(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), context_.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), digest, &length) != 1)
        return {};
    return {digest, digest + length};
}

std::string DigestStream::HexDigest() const
{
    return HexString(Digest());
}

std::string HexString(const std::vector<unsigned char>& bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

} // namespace Utils
