/*
 * Runs every system probe once on the main thread, then ten times on each of four threads at once,
 * and compares every thread's last answers with the first ones. ProbeAnswers collects the results,
 * and its defaulted equality compares all of its fields. The system bus address points at a socket
 * path that does not exist, so every call sees the same bus situation.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/TestFolders.h"
#include "utils/Accounts.h"
#include "utils/Guid.h"
#include "utils/HardDiskManager.h"
#include "utils/NetworkCheck.h"
#include "utils/SystemVersion.h"

namespace {

struct ProbeAnswers {
    bool is64 = false;
    bool admin = false;
    std::wstring consoleUser;
    std::wstring osName;
    uint32_t network = 0;
    bool diskOk = false;

    bool operator==(const ProbeAnswers&) const = default;
};

// The admin check uses the console user found just before it. The GUID result is discarded because
// it differs on every call.
ProbeAnswers AskEveryProbe(const std::filesystem::path& folder)
{
    ProbeAnswers answers;
    answers.is64 = Utils::Is64BitSystem();
    Utils::GetConsoleUserName(answers.consoleUser);
    answers.admin = Utils::IsAdminAccount(answers.consoleUser);
    std::wstring family;
    Utils::GetOsVersionName(family, answers.osName);
    answers.network = Utils::CheckNetwork();
    Utils::HardDiskManager disk;
    answers.diskOk = disk.CheckFreeSpace(folder.wstring());
    (void)Utils::NewGuidString();
    return answers;
}

// The probes share no state: asked from several threads at once they answer as on one.
TEST(ConcurrentProbes, AnswerTheSameOnAnyThread)
{
    ScratchFolder scratch;
    ScopedEnvironment environment;
    environment.Set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (scratch / "no-bus-here").string());
    const ProbeAnswers expected = AskEveryProbe(scratch.Path());
    std::vector<ProbeAnswers> answers(4);
    std::vector<std::thread> threads;
    for (auto& slot : answers)
        threads.emplace_back([&slot, &scratch] {
            // Each thread writes only to its own slot, so the threads share no result storage.
            for (int i = 0; i < 10; ++i) slot = AskEveryProbe(scratch.Path());
        });
    for (auto& thread : threads) thread.join();
    for (const ProbeAnswers& a : answers) EXPECT_TRUE(a == expected);
}

} // namespace
