#pragma once
// Bytes from the kernel's random generator.

#include <cstddef>

namespace platform {

// Fills the whole buffer; false when the kernel cannot give enough bytes.
bool FillRandomBytes(void* buffer, size_t size);

} // namespace platform
