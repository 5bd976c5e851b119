/*
 * Creates the pipe through the platform layer, reporting failure as Utils::Exception instead of
 * std::system_error.
 */
#include "utils/Pipe.h"

#include <system_error>

#include "utils/Exception.h"

namespace Utils {

Pipe::Pipe()
{
    try {
        ends_ = platform::CreatePipe();
    } catch (const std::system_error&) {
        throw Exception();
    }
}

} // namespace Utils
