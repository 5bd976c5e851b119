#pragma once
// An anonymous pipe: a read end and a write end, each closed when released.

#include "platform/FileDescriptor.h"

namespace Utils {

class Pipe {
public:
    // Throws Utils::Exception when the pipe cannot be created.
    Pipe();

    platform::FileDescriptor& ReadEnd() { return ends_.read; }
    platform::FileDescriptor& WriteEnd() { return ends_.write; }

private:
    platform::PipeEnds ends_;
};

} // namespace Utils
