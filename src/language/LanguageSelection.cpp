/*
 * Chooses the interface language index from an explicit option, from an earlier installation's
 * config.ini or from the locale. It then loads that language's strings from the skin's
 * language.json into the UI framework's string table. Indexes are positions in the fixed language
 * table, and codes pass between UTF-8 and wide text.
 */
#include "language/LanguageSelection.h"

#include "language/LanguageFile.h"
#include "language/LanguageTable.h"
#include "language/LocaleLanguage.h"
#include "platform/ProfileFile.h"
#include "platform/canvas/TextFont.h"
#include "uilib/LanguageStrings.h"
#include "uilib/SkinResources.h"
#include "utils/StringUtils.h"

namespace Language {

namespace {

// The profile reader's buffer for the recorded code, as the earlier installation wrote it.
constexpr size_t kCodeBufferLength = 260;

// Worked: the code "de-DE" gives 5 whatever the index is, and a code the table does not list keeps
// the index. With no code, an index of 20 has no code and gives 0.
int ChosenIndex(int index, std::wstring_view code)
{
    if (!code.empty()) {
        const int found = LanguageIndexOfCode(Utils::WideToMultiByte(code, Utils::CP_UTF8));
        return found >= 0 ? found : index;
    }
    return LanguageCodeOfIndex(index).empty() ? 0 : index;
}

} // namespace

std::optional<std::string> ReadLanguageFile()
{
    SkinUI::SkinFile file = SkinUI::ReadSkinFile(L"language.json", kMaxLanguageFileSize);
    if (file.status != SkinUI::SkinFileStatus::Ok || file.bytes.empty()) return std::nullopt;
    return std::string(file.bytes.begin(), file.bytes.end());
}

int SetLanguage(int index, std::wstring_view code, const std::optional<std::string>& languageFile)
{
    // The size is checked again here, so a file that did not come through ReadLanguageFile is
    // bounded too.
    if (!languageFile || languageFile->empty() || languageFile->size() > kMaxLanguageFileSize) return 0;
    const int chosen = ChosenIndex(index, code);
    // The text language is set before parsing, so it follows the choice even when the file is not
    // JSON.
    platform::SetTextLanguage(LanguageCodeOfIndex(chosen));
    const auto entries = ParseLanguageFile(*languageFile, LanguageCodeOfIndex(chosen));
    if (!entries) return chosen;
    for (const LanguageEntry& entry : *entries) SkinUI::AddLanguageString(entry.id, entry.text);
    return chosen;
}

std::wstring RecordedLanguageCode(const std::filesystem::path& directory)
{
    const std::filesystem::path config = directory / "config.ini";
    std::error_code ec;
    // An error while checking for the file counts as no file and gives "".
    return std::filesystem::exists(config, ec)
               ? platform::ReadProfileString(config, L"Install", L"Language", L"en-US", kCodeBufferLength)
               : std::wstring();
}

int LanguageOfInstallation(const std::filesystem::path& directory, const std::optional<std::string>& languageFile)
{
    // The fallback index is 0, so a recorded code the table does not list loads "en-US".
    return SetLanguage(0, RecordedLanguageCode(directory), languageFile);
}

std::optional<int> RecordedLanguageIndex(const std::filesystem::path& directory)
{
    const std::wstring code = RecordedLanguageCode(directory);
    if (code.empty()) return std::nullopt;
    const int index = LanguageIndexOfCode(Utils::WideToMultiByte(code, Utils::CP_UTF8));
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

int StartupLanguageIndex(int configuredLanguage, std::optional<int> recordedLanguage, std::string_view messagesLocale)
{
    // -1 means no -language option was given.
    if (configuredLanguage != -1) return configuredLanguage;
    return recordedLanguage ? *recordedLanguage : IndexFromUiLanguage(messagesLocale);
}

std::wstring GetLanguageCode(std::optional<int> comboIndex)
{
    if (!comboIndex) return {};
    return Utils::MultiByteToWide(LanguageCodeOfIndex(*comboIndex), Utils::CP_UTF8);
}

} // namespace Language
