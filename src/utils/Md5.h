#pragma once
// Package checksums: the digest the server announces in the download URL, and the digest
// of the downloaded file.

#include <string>
#include <string_view>

namespace Utils {

// The path segment before the file name: for ".../files/<digest>/setup.exe" it is
// "<digest>". Empty when the URL is empty or has fewer than two "/".
std::string GetUrlMd5(std::string_view narrowUrl);

// MD5 of the file's contents as 32 lowercase hex digits; empty when the path is empty or
// the file cannot be read.
std::string FileMd5Hex(const std::string& narrowPath);

} // namespace Utils
