#pragma once
// Points every per-user location (home, XDG folders, the private runtime folder) at a
// scratch folder for the rest of the test process. Each test runs in a process of its
// own, so nothing leaks into other tests.

#include <cstdlib>
#include <filesystem>

#include "support/ScratchFolder.h"

namespace testing_support {

class UserEnvironment {
public:
    UserEnvironment()
    {
        std::filesystem::create_directories(Home());
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        ::setenv("HOME", Home().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }

    std::filesystem::path Home() const { return scratch_ / "home"; }
    std::filesystem::path Runtime() const { return scratch_ / "run"; }
    std::filesystem::path operator/(const std::string& name) const { return scratch_ / name; }
    const ScratchFolder& Scratch() const { return scratch_; }

private:
    ScratchFolder scratch_;
};

} // namespace testing_support
