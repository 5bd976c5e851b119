#pragma once
// Choosing the interface language and loading its strings into the UI framework's language
// table. The window controller owns the combo box, the layout and the stored choice; these
// functions take what they need as values and return the chosen index.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Language {

// "language.json" of the skin archive (name matched without regard to case), or nothing
// when it is missing, empty, larger than kMaxLanguageFileSize or cannot be extracted.
std::optional<std::string> ReadLanguageFile();

// Loads the strings of one language from languageFile and returns its index. A non-empty
// code wins over index when the table lists it; an index outside the table gives 0.
// Without a file nothing is loaded and the result is 0; a file that is not JSON loads
// nothing but still gives the chosen index.
int SetLanguage(int index, std::wstring_view code, const std::optional<std::string>& languageFile);

// The language an earlier installation recorded: [Install] Language= of its "config.ini"
// ("en-US" when the key is missing), loaded through SetLanguage; index 0 without the file.
int LanguageOfInstallation(const std::filesystem::path& directory, const std::optional<std::string>& languageFile);

// The code an earlier installation recorded in its "config.ini" ("en-US" when the key is
// missing), "" without the file.
std::wstring RecordedLanguageCode(const std::filesystem::path& directory);

// The table index of RecordedLanguageCode; nothing without the file or for a code the table
// does not list.
std::optional<int> RecordedLanguageIndex(const std::filesystem::path& directory);

// The language the window starts with: the configured one (the -language option), else the
// language of the earlier installation the run updates, else the user's locale.
int StartupLanguageIndex(int configuredLanguage, std::optional<int> recordedLanguage, std::string_view messagesLocale);

// The code handed to the package: "" without a language combo or for an item outside the
// table, else the code of the combo's current item.
std::wstring GetLanguageCode(std::optional<int> comboIndex);

} // namespace Language
