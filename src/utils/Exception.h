#pragma once
// The one exception of the program: thrown by pipe and process creation, caught by their
// callers.

#include <stdexcept>
#include <string>

namespace Utils {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message = std::string()) : std::runtime_error(message) {}
};

} // namespace Utils
