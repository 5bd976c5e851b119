#pragma once
// Points every per-user location (home, XDG folders, the private runtime folder) at a
// scratch folder while the object lives.

#include <cstdlib>
#include <filesystem>

#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace testing_support {

class UserEnvironment {
public:
    UserEnvironment()
    {
        std::filesystem::create_directories(Home());
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        environment_.Set("HOME", Home().string());
        environment_.Set("XDG_RUNTIME_DIR", Runtime().string());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
            environment_.Unset(name);
    }

    std::filesystem::path Home() const { return scratch_ / "home"; }
    std::filesystem::path Runtime() const { return scratch_ / "run"; }
    std::filesystem::path operator/(const std::string& name) const { return scratch_ / name; }
    const ScratchFolder& Scratch() const { return scratch_; }

    // Sets a variable until the object goes away.
    void Set(const std::string& name, const std::string& value) { environment_.Set(name, value); }

private:
    ScratchFolder scratch_;
    ScopedEnvironment environment_;
};

} // namespace testing_support
