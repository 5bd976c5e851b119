// The status lines of a package: one table of keys, in the order in which they are tried.
#include "install/CInstaller.h"
#include "install/InfoEvent.h"
#include "install/StatusLines.h"
#include "utils/Log.h"

namespace Install {

using StatusLines::TextValue;
using StatusLines::TrimmedValue;

int CInstaller::Parse(std::wstring_view text)
{
    // Each line of the chunk is handed to ParseLine; how the returned numbers are combined is up
    // to ParseChunk.
    return StatusLines::ParseChunk(text, [this](std::wstring_view line) { return ParseLine(line); });
}

int CInstaller::ParseLine(std::wstring_view line)
{
    using Rule = StatusLines::KeyRule<CInstaller>;
    // Shared handlers for keys whose value is passed on unchanged, as text or as an unsigned
    // number, under the rule's code.
    constexpr auto sendText = [](CInstaller& self, int32_t code, std::wstring_view value) {
        self.Emit(code, 0, TextValue(value).c_str());
        return 0;
    };
    constexpr auto sendUnsigned = [](CInstaller& self, int32_t code, std::wstring_view value) {
        self.Emit(code, StatusLines::UnsignedValue(value));
        return 0;
    };
    // The table is built once; its handlers capture nothing and reach the installer only through
    // self.
    static constexpr Rule kRules[] = {
        {L"Progress=", IST_CODE_PROGRESS,
         [](CInstaller& self, int32_t code, std::wstring_view value) {
             self.Emit(code, StatusLines::NumberValue(value));
             return 0;
         }},
        {L"InstPath=", INFO_CODE_INSTPATH, sendText},
        {L"State=", 0,
         [](CInstaller& self, int32_t, std::wstring_view value) {
             // Rules with code 0 pick their own event codes or send none; here the state decides:
             // Success returns 1, Fail returns 1000, and anything else returns 0 with no event.
             const std::wstring state = TrimmedValue(value);
             if (state == L"Success") {
                 self.Emit(IST_CODE_SUCCESS, 0);
                 return 1;
             }
             if (state == L"Fail") {
                 // The failure event carries a fixed text rather than anything from the package.
                 self.Emit(IST_CODE_FAIL, 0, L"安装包安装失败");
                 return 1000;
             }
             return 0;
         }},
        // Known, and of no use to the installer.
        {L"InstallVersion=", 0, [](CInstaller&, int32_t, std::wstring_view) { return 0; }},
        {L"ExePath=", INFO_CODE_EXEPATH,
         [](CInstaller& self, int32_t code, std::wstring_view value) {
             // ExePath= and StartExe= send the same code, so InstallationFacts keeps whichever of
             // the two lines comes last.
             const std::wstring path = TextValue(value);
             LOG_LINE_AS(L"CInstaller::Parse", L"ExePath: %s", path); // the line belongs to the parser as a whole
             self.Emit(code, 0, path.c_str());
             return 0;
         }},
        {L"StartExe=", INFO_CODE_EXEPATH, sendText},
        {L"UninstExePath=", INFO_CODE_UNINSTEXE, sendText},
        {L"UninstExe=", INFO_CODE_UNINSTEXE, sendText},
        {L"UninstEp=", INFO_CODE_UNINSTEP, sendText},
        {L"Error=", IST_CODE_FAIL,
         [](CInstaller& self, int32_t code, std::wstring_view value) {
             // Unlike Fail, an Error line carries the package's own text and 1000 as the event's
             // value, and returns 1000 like a failed state.
             self.Emit(code, 1000, TextValue(value).c_str());
             return 1000;
         }},
        {L"TopShowDetention=", INFO_CODE_TOPSHOWDETENTION, sendUnsigned},
        {L"FinsihCloseDetention=", INFO_CODE_CLOSEDETENTION, sendUnsigned},
        {L"StartUrl=", INFO_CODE_STARTURL, sendText},
        {L"StartupStyle=", INFO_CODE_STARTUPSTYLE,
         [](CInstaller& self, int32_t code, std::wstring_view value) {
             const std::wstring style = TrimmedValue(value);
             // Values match kAutoStartup and kUserStartup; any other text, an empty one included,
             // gives 0 (kNonStartup).
             self.Emit(code, style == L"AutoStartup" ? 1 : style == L"UserStartup" ? 2 : 0);
             return 0;
         }},
        {L"Encode=", 0,
         [](CInstaller& self, int32_t, std::wstring_view value) {
             // The encoding is kept on the installer and sends no event.
             self.codePage_ = StatusLines::PackageCodePage(value);
             return 0;
         }},
        {L"Message=", INFO_CODE_MESSAGE, sendText},
    };
    // Only the first rule whose key the line matches handles it.
    return StatusLines::ApplyFirstMatchingKey<CInstaller>(*this, line, kRules);
}

} // namespace Install
