#include "utils/Md5.h"

#include <cstdio>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace Utils {

std::string GetUrlMd5(std::string_view url)
{
    const auto last = url.rfind('/');
    if (url.empty() || last == std::string_view::npos) return {};
    const std::string_view head = url.substr(0, last);
    const auto previous = head.rfind('/');
    if (previous == std::string_view::npos) return {};
    return std::string(head.substr(previous + 1));
}

std::string FileMd5Hex(const std::string& path)
{
    if (path.empty()) return {};
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return {};
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return {};

    // Large blocks: the digest is the same whatever the block size, and the file is read
    // at disk speed.
    std::vector<unsigned char> block(1 << 20);
    for (;;) {
        const size_t n = std::fread(block.data(), 1, block.size(), file.get());
        if (n > 0 && EVP_DigestUpdate(context.get(), block.data(), n) != 1) return {};
        if (n < block.size()) {
            if (std::ferror(file.get())) return {};
            break;
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

} // namespace Utils
