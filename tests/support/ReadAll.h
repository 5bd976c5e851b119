#pragma once
// Everything a descriptor gives until its end (a child's output pipe).

#include <string>

#include "platform/FileDescriptor.h"

namespace testing_support {

inline std::string ReadAll(int fd)
{
    std::string out;
    char buffer[512];
    long n;
    while ((n = platform::ReadSome(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

} // namespace testing_support
