/*
 * Writes and reads the update journal as profile text under one section. `FormatUpdateJournal`
 * adds key after key to a growing text. `ParseUpdateJournal` reads the keys back and rejects the
 * whole journal unless every path passes `IsUsablePath` and the kept folder is exactly the one
 * `KeptDirFor` derives from the install directory. That one function therefore both names the kept
 * folder and checks it.
 */
#include "install/UpdateJournal.h"

#include <charconv>

#include "platform/ProfileText.h"
#include "platform/UserFolders.h"
#include "utils/StringUtils.h"

namespace Install {

namespace fs = std::filesystem;

namespace {

constexpr std::wstring_view kSection = L"Update";
// More outside files than any update keeps means the text is not ours.
constexpr size_t kMaxFiles = 64;

// A usable path is non-empty, absolute, free of CR, LF and NUL, and has no `..` component; for
// example `/a/../b` is refused.
bool IsUsablePath(const std::wstring& path)
{
    // A line break or NUL cannot be noted in the journal, so a journal never holds one.
    constexpr std::wstring_view kUnwritable(L"\r\n\0", 3);
    if (path.empty() || path.front() != L'/' || path.find_first_of(kUnwritable) != std::wstring::npos) return false;
    for (const auto& part : Utils::WideToPath(path))
        if (part == "..") return false;
    return true;
}

} // namespace

std::wstring KeptDirFor(std::wstring_view installDir)
{
    fs::path dir = Utils::WideToPath(installDir);
    // Both `/opt/App/` and `/opt/App` give a dot-prefixed sibling of `App` in `/opt`.
    if (!dir.has_filename()) dir = dir.parent_path(); // a trailing separator
    return Utils::PathToWide(dir.parent_path() / ("." + dir.filename().string() + ".tessaly-kept"));
}

std::optional<std::string> FormatUpdateJournal(const UpdateJournal& journal)
{
    // Once `SetProfileValue` fails, `text` becomes empty, the remaining sets are skipped and the
    // result is empty.
    std::optional<std::string> text = std::string();
    auto set = [&](const std::wstring& key, const std::wstring& value) {
        if (text) text = platform::SetProfileValue(*text, kSection, key, value);
    };
    set(L"InstallDir", journal.installDir);
    set(L"KeptDir", journal.keptDir);
    set(L"Files", std::to_wstring(journal.files.size()));
    for (size_t i = 0; i < journal.files.size(); ++i) {
        set(L"File" + std::to_wstring(i), journal.files[i].original);
        set(L"Existed" + std::to_wstring(i), journal.files[i].existed ? L"true" : L"false");
    }
    return text;
}

std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text)
{
    auto value = [&](const std::wstring& key) { return platform::FindProfileValue(text, kSection, key); };
    const auto installDir = value(L"InstallDir");
    const auto keptDir = value(L"KeptDir");
    const auto count = value(L"Files");
    // The kept folder must equal the derived one exactly, so an edited journal cannot point a
    // restore elsewhere.
    if (!installDir || !keptDir || !count || !IsUsablePath(*installDir) || *keptDir != KeptDirFor(*installDir))
        return std::nullopt;
    const std::string countText = Utils::WideToMultiByte(*count, Utils::CP_UTF8);
    size_t files = 0;
    const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), files);
    // The whole count must be digits: `3x`, ` 3` and `-1` are refused, and so is any count above
    // 64.
    if (error != std::errc() || end != countText.data() + countText.size() || files > kMaxFiles) return std::nullopt;

    UpdateJournal journal{*installDir, *keptDir, {}};
    // Every index from 0 to the count minus one must be present; entries past the count are
    // ignored.
    for (size_t i = 0; i < files; ++i) {
        const auto original = value(L"File" + std::to_wstring(i));
        const auto existed = value(L"Existed" + std::to_wstring(i));
        // `Existed` must be exactly `true` or `false`; any other spelling refuses the journal.
        if (!original || !existed || !IsUsablePath(*original) || (*existed != L"true" && *existed != L"false"))
            return std::nullopt;
        journal.files.push_back({*original, *existed == L"true"});
    }
    return journal;
}

fs::path DefaultUpdateJournalFile()
{
    return platform::StateHomeFolder() / "VarnholtSoft" / "Tessaly" / "update.journal";
}

} // namespace Install
