// The status lines of an uninstaller: one table of keys, in the order in which they are
// tried.
#include "install/CUnInstaller.h"
#include "install/StatusLines.h"
#include "utils/StringUtils.h"

namespace Install {

using StatusLines::TextValue;
using StatusLines::TrimmedValue;

// `ParseChunk` splits the text into lines and feeds each one to `ParseLine`; how the per-line
// results combine is decided there.
int CUnInstaller::Parse(std::wstring_view text)
{
    return StatusLines::ParseChunk(text, [this](std::wstring_view line) { return ParseLine(line); });
}

int CUnInstaller::ParseLine(std::wstring_view line)
{
    using Rule = StatusLines::KeyRule<CUnInstaller>;
    // The keys are tried in table order and the first prefix that matches handles the line. A
    // handler returns 0 to keep reading, 1 after the success event and 1000 after an error event.
    static constexpr Rule kRules[] = {
        {L"Progress=", UNIST_CODE_PROGRESS,
         [](CUnInstaller& self, int32_t code, std::wstring_view value) {
             self.Emit(code, StatusLines::NumberValue(value));
             return 0;
         }},
        {L"Error=", UNIST_CODE_ERROR,
         [](CUnInstaller& self, int32_t code, std::wstring_view value) {
             self.Emit(code, 0, TextValue(value).c_str());
             return 1000;
         }},
        {L"State=", 0,
         [](CUnInstaller& self, int32_t, std::wstring_view value) {
             // Any state other than exactly `Success` or `Fail`, after trimming, is ignored.
             const std::wstring state = TrimmedValue(value);
             if (state == L"Success") {
                 self.Emit(UNIST_CODE_SUCCESS, 0);
                 return 1;
             }
             if (state == L"Fail") {
                 // A fixed failure text is sent because the line itself carries no message.
                 self.Emit(UNIST_CODE_ERROR, 0, L"安装包卸载失败");
                 return 1000;
             }
             return 0;
         }},
        {L"Encode=", 0,
         [](CUnInstaller& self, int32_t, std::wstring_view value) {
             // Only the exact trimmed value `UTF8` selects UTF-8; anything else selects the ANSI
             // code page for the lines decoded after it.
             self.codePage_ = TrimmedValue(value) == L"UTF8" ? Utils::CP_UTF8 : Utils::CP_ACP;
             return 0;
         }},
    };
    return StatusLines::ApplyFirstMatchingKey<CUnInstaller>(*this, line, kRules);
}

} // namespace Install
