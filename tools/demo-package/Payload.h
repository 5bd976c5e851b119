#pragma once
// The product's files carried inside the package (see EmbedPayload.cmake).

#include <cstdint>
#include <span>
#include <string_view>

namespace DemoPackage {

struct PayloadFile {
    std::string_view name; // relative to the install directory, '/'-separated
    unsigned mode;
    std::span<const uint8_t> bytes;
};

std::span<const PayloadFile> PayloadFiles();

} // namespace DemoPackage
