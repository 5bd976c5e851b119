/*
 * Finds the per-user lock folder and takes a file lock named after the mutex, so holding that lock
 * file is holding the mutex.
 */
#include "utils/NamedMutex.h"

#include "platform/UserFolders.h"
#include "utils/StringUtils.h"

namespace Utils {

void NamedMutex::Acquire()
{
    if (IsHeld()) return;
    const platform::PrivateFolder folder = platform::FindInstanceLockFolder();
    problem_ = folder.problem;
    if (folder.path.empty()) return;
    std::string fileName = WideToMultiByte(L"D1A547DB89C0BC61_" + name_, CP_UTF8);
    // A '/' in the name would reach into a subfolder, so it becomes '_'.
    for (char& c : fileName)
        if (c == '/') c = '_';
    lock_.TryLock(folder.path / (fileName + ".lock"));
}

} // namespace Utils
