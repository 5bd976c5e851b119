#include "platform/RegistryStore.h"

#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/ProfileFile.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

constexpr std::wstring_view kKeySection = L"Software\\VarnholtSoft\\Tessaly";
constexpr uint64_t kLockPatienceMs = 5000;

// Waits for the store's lock; another writer holds it only for one small file write.
bool AcquireLock(FileLock& lock, const std::filesystem::path& lockFile)
{
    const uint64_t deadline = MonotonicMs() + kLockPatienceMs;
    while (!lock.TryLock(lockFile)) {
        if (MonotonicMs() >= deadline) return false;
        SleepMs(2);
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path RegistryStore::DefaultFile()
{
    return ConfigHomeFolder() / "VarnholtSoft" / "Tessaly" / "registry.ini";
}

RegistryStore RegistryStore::ForCurrentUser()
{
    return RegistryStore(DefaultFile());
}

std::optional<std::wstring> RegistryStore::Read(std::wstring_view name) const
{
    // Writers replace the file by renaming, so a reader sees a whole old or new file.
    return FindProfileString(file_, kKeySection, name);
}

bool RegistryStore::Write(std::wstring_view name, std::wstring_view text) const
{
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Without the folder no lock file can be made: no point in waiting for one.
    if (!std::filesystem::is_directory(file_.parent_path(), ec)) return false;
    FileLock lock;
    if (!AcquireLock(lock, file_.string() + ".lock")) return false;
    return WriteProfileString(file_, kKeySection, name, L"\"" + std::wstring(text) + L"\"", 0600);
}

} // namespace platform
