// The status lines of a package, in the order in which their keys are tried.
#include "install/CInstaller.h"
#include "install/InfoEvent.h"
#include "install/StatusLines.h"
#include "utils/Log.h"

using StatusLines::TextValue;
using StatusLines::TrimmedValue;
using StatusLines::ValueAfterKey;

int CInstaller::Parse(std::wstring_view text)
{
    return StatusLines::ParseChunk(text, [this](std::wstring_view line) { return ParseLine(line); });
}

int CInstaller::ParseLine(std::wstring_view line)
{
    if (auto value = ValueAfterKey(line, L"Progress=")) {
        Emit(IST_CODE_PROGRESS, StatusLines::NumberValue(*value));
    } else if (auto value = ValueAfterKey(line, L"InstPath=")) {
        Emit(INFO_CODE_INSTPATH, 0, TextValue(*value).c_str());
    } else if (auto value = ValueAfterKey(line, L"State=")) {
        const std::wstring state = TrimmedValue(*value);
        if (state == L"Success") {
            Emit(IST_CODE_SUCCESS, 0);
            return 1;
        }
        if (state == L"Fail") {
            Emit(IST_CODE_FAIL, 0, L"安装包安装失败");
            return 1000;
        }
    } else if (ValueAfterKey(line, L"InstallVersion=")) {
        // Known, and of no use to the installer.
    } else if (auto value = ValueAfterKey(line, L"ExePath=")) {
        const std::wstring path = TextValue(*value);
        LOG_LINE_AS(L"CInstaller::Parse", L"ExePath: %s", path); // the line belongs to the parser as a whole
        Emit(INFO_CODE_EXEPATH, 0, path.c_str());
    } else if (auto value = ValueAfterKey(line, L"StartExe=")) {
        Emit(INFO_CODE_EXEPATH, 0, TextValue(*value).c_str());
    } else if (auto value = ValueAfterKey(line, L"UninstExePath=")) {
        Emit(INFO_CODE_UNINSTEXE, 0, TextValue(*value).c_str());
    } else if (auto value = ValueAfterKey(line, L"UninstExe=")) {
        Emit(INFO_CODE_UNINSTEXE, 0, TextValue(*value).c_str());
    } else if (auto value = ValueAfterKey(line, L"UninstEp=")) {
        Emit(INFO_CODE_UNINSTEP, 0, TextValue(*value).c_str());
    } else if (auto value = ValueAfterKey(line, L"Error=")) {
        Emit(IST_CODE_FAIL, 1000, TextValue(*value).c_str());
        return 1000;
    } else if (auto value = ValueAfterKey(line, L"TopShowDetention=")) {
        Emit(INFO_CODE_TOPSHOWDETENTION, StatusLines::UnsignedValue(*value));
    } else if (auto value = ValueAfterKey(line, L"FinsihCloseDetention=")) {
        Emit(INFO_CODE_CLOSEDETENTION, StatusLines::UnsignedValue(*value));
    } else if (auto value = ValueAfterKey(line, L"StartUrl=")) {
        Emit(INFO_CODE_STARTURL, 0, TextValue(*value).c_str());
    } else if (auto value = ValueAfterKey(line, L"StartupStyle=")) {
        const std::wstring style = TrimmedValue(*value);
        Emit(INFO_CODE_STARTUPSTYLE, style == L"AutoStartup" ? 1 : style == L"UserStartup" ? 2 : 0);
    } else if (auto value = ValueAfterKey(line, L"Encode=")) {
        codePage_ = StatusLines::PackageCodePage(*value);
    } else if (auto value = ValueAfterKey(line, L"Message=")) {
        Emit(INFO_CODE_MESSAGE, 0, TextValue(*value).c_str());
    }
    return 0;
}
