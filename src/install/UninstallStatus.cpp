// The status lines of an uninstaller, in the order in which their keys are tried.
#include "install/CUnInstaller.h"
#include "install/StatusLines.h"
#include "utils/StringUtils.h"

using StatusLines::TextValue;
using StatusLines::TrimmedValue;
using StatusLines::ValueAfterKey;

int CUnInstaller::Parse(std::wstring_view text)
{
    return StatusLines::ParseChunk(text, [this](std::wstring_view line) { return ParseLine(line); });
}

int CUnInstaller::ParseLine(std::wstring_view line)
{
    if (auto value = ValueAfterKey(line, L"Progress=")) {
        Emit(UNIST_CODE_PROGRESS, StatusLines::NumberValue(*value));
    } else if (auto value = ValueAfterKey(line, L"Error=")) {
        Emit(UNIST_CODE_ERROR, 0, TextValue(*value).c_str());
        return 1000;
    } else if (auto value = ValueAfterKey(line, L"State=")) {
        const std::wstring state = TrimmedValue(*value);
        if (state == L"Success") {
            Emit(UNIST_CODE_SUCCESS, 0);
            return 1;
        }
        if (state == L"Fail") {
            Emit(UNIST_CODE_ERROR, 0, L"安装包卸载失败");
            return 1000;
        }
    } else if (auto value = ValueAfterKey(line, L"Encode=")) {
        codePage_ = TrimmedValue(*value) == L"UTF8" ? Utils::CP_UTF8 : Utils::CP_ACP;
    }
    return 0;
}
