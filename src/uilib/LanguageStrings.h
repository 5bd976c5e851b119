#pragma once
// The process-wide language table: "%{n}" tokens in texts are replaced by string n.
// Used on the window thread only.

#include <string>
#include <string_view>

namespace SkinUI {

void AddLanguageString(int id, std::wstring_view text);
// Text of string id, or null when there is none.
const std::wstring* FindLanguageString(std::wstring_view id);
void ClearLanguageStrings();
// Changes with every change of the table: what was measured from texts under an older
// generation is measured again.
unsigned LanguageGeneration();

// Replaces each "%{digits}" whose number has a string; other tokens stay as written.
std::wstring SubstituteLanguageTokens(std::wstring_view text);

} // namespace SkinUI
