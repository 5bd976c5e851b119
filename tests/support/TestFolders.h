#pragma once
// Scratch folders and environment variables for tests that touch files: each test gets
// its own folder, removed afterwards, and every variable it sets is restored.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::ScopedEnvironment;
using testing_support::ScratchFolder;

inline void WriteTextFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadTextFile(const std::filesystem::path& file)
{
    return testing_support::ReadFile(file);
}
