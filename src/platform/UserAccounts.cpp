/*
 * Looks up accounts and groups with the reentrant passwd and group calls, which share one
 * growing-buffer helper. An account counts as an administrator by uid 0 or by a group id matching
 * one of the admin group names. The console user comes from utmp records matched against the
 * active virtual terminal, falling back to the process's login name.
 */
#include "platform/UserAccounts.h"

#include <cerrno>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <string.h>
#include <unistd.h>
#include <utmpx.h>
#include <vector>

namespace platform {
namespace {

// The reentrant account lookups want a caller's buffer, which the record points into:
// `lookup(buffer, size)` copies what it needs before this returns, and is called again
// with a bigger buffer while it answers ERANGE.
template <typename Lookup>
void WithLookupBuffer(Lookup lookup)
{
    std::vector<char> buffer(4096);
    // The buffer doubles from 4096 bytes while the lookup answers ERANGE, stopping at 16 MiB (1 <<
    // 24). Any other return, success included, ends the loop, and a lookup that never succeeds
    // leaves the result empty.
    while (lookup(buffer.data(), buffer.size()) == ERANGE && buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
}

struct Account {
    uid_t uid;
    gid_t gid;
};

std::optional<Account> FindAccount(const std::string& name)
{
    std::optional<Account> account;
    WithLookupBuffer([&](char* buffer, size_t size) {
        passwd record{};
        passwd* found = nullptr;
        const int rc = ::getpwnam_r(name.c_str(), &record, buffer, size, &found);
        // A return of 0 with found still null means no such account.
        if (rc == 0 && found != nullptr) account = Account{record.pw_uid, record.pw_gid};
        return rc;
    });
    return account;
}

std::optional<gid_t> FindGroupId(const std::string& name)
{
    std::optional<gid_t> id;
    WithLookupBuffer([&](char* buffer, size_t size) {
        group record{};
        group* found = nullptr;
        const int rc = ::getgrnam_r(name.c_str(), &record, buffer, size, &found);
        if (rc == 0 && found != nullptr) id = record.gr_gid;
        return rc;
    });
    return id;
}

std::vector<gid_t> GroupsOf(const std::string& name, gid_t primary)
{
    std::vector<gid_t> groups(64);
    for (;;) {
        int count = static_cast<int>(groups.size());
        // When the array is too small, getgrouplist returns -1 and sets count to the number of
        // groups needed.
        if (::getgrouplist(name.c_str(), primary, groups.data(), &count) >= 0) {
            groups.resize(static_cast<size_t>(count));
            return groups;
        }
        // A failure that asks for no more room, or asks for more than 65536 groups, falls back to
        // the primary group alone.
        if (count <= static_cast<int>(groups.size()) || count > 65536) return {primary};
        groups.resize(static_cast<size_t>(count));
    }
}

std::optional<std::string> LoginUserName()
{
    char name[256] = {};
    // Falls back to the passwd name of the real uid when getlogin_r fails or gives an empty name.
    if (::getlogin_r(name, sizeof name) == 0 && name[0] != '\0') return std::string(name);
    std::optional<std::string> user;
    WithLookupBuffer([&](char* buffer, size_t size) {
        passwd record{};
        passwd* found = nullptr;
        const int rc = ::getpwuid_r(::getuid(), &record, buffer, size, &found);
        if (rc == 0 && found != nullptr && record.pw_name != nullptr) user = record.pw_name;
        return rc;
    });
    return user;
}

std::string ActiveVirtualTerminal()
{
    std::ifstream in("/sys/class/tty/tty0/active");
    std::string name;
    in >> name;
    return name;
}

std::string FixedField(const char* field, size_t size)
{
    // utmp name fields need not end in NUL, so the length is bounded by the field size.
    return std::string(field, ::strnlen(field, size));
}

} // namespace

bool IsAdministratorAccount(std::string_view userName)
{
    const std::string name(userName);
    const auto account = FindAccount(name);
    if (!account) return false;
    if (account->uid == 0) return true;
    const std::vector<gid_t> groups = GroupsOf(name, account->gid);
    for (std::string_view admin : kAdminGroups) {
        const auto id = FindGroupId(std::string(admin));
        // Admin group names that do not exist on this machine are skipped.
        if (!id) continue;
        for (gid_t g : groups)
            if (g == *id) return true;
    }
    return false;
}

bool IsEffectiveRoot()
{
    return ::geteuid() == 0;
}

std::optional<std::string> SeatUserFromUtmp(const std::filesystem::path& utmpFile, std::string_view activeTerminal)
{
    std::ifstream in(utmpFile, std::ios::binary);
    std::optional<std::string> onTerminal;
    std::optional<std::string> onDisplay;
    utmpx record{};
    // Only whole records are read; a short record at the end stops the loop.
    while (in.read(reinterpret_cast<char*>(&record), sizeof record)) {
        if (record.ut_type != USER_PROCESS) continue;
        const std::string user = FixedField(record.ut_user, sizeof record.ut_user);
        const std::string line = FixedField(record.ut_line, sizeof record.ut_line);
        if (user.empty()) continue;
        // A later record of the same terminal is the newer logon.
        if (!activeTerminal.empty() && line == activeTerminal) onTerminal = user;
        else if (!onDisplay && line.starts_with(':')) onDisplay = user;
    }
    // A user on the active terminal wins over a user on a display.
    return onTerminal ? onTerminal : onDisplay;
}

std::optional<std::string> ConsoleUserName()
{
    if (auto user = SeatUserFromUtmp(_PATH_UTMPX, ActiveVirtualTerminal())) return user;
    return LoginUserName();
}

} // namespace platform
