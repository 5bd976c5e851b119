/*
 * Gives each window text the string loaded for the current language, and falls back to the
 * built-in Chinese text.
 */
#include "language/WindowTexts.h"

#include "uilib/LanguageStrings.h"

namespace Language {

namespace {

const wchar_t* OriginalText(WindowText id)
{
    switch (id) {
    case WindowText::ProgressFormat: return L"正在安装中:%d%%，请稍候...";
    case WindowText::ProgressLongWaitFormat: return L"正在安装中:%d%%，请耐心等待...";
    case WindowText::FolderDialogTitle: return L"选择一个文件夹";
    case WindowText::TipCaption: return L"温馨提示";
    case WindowText::BoxTitle: return L"消息框";
    case WindowText::ProductRunning: return L"安装程序检测到Tessaly\r\n正在运行，请退出程序后再安装";
    case WindowText::InvalidPath: return L"无效路径";
    case WindowText::LowDiskSpace: return L"当前磁盘剩余空间低于1GB，请修改安装路径";
    case WindowText::PoorNetwork: return L"当前网络环境较差，请在网络通畅时进行安装";
    case WindowText::MessageCaption: return L"消息";
    case WindowText::InstallFailed: return L"安装失败";
    }
    return L"";
}

} // namespace

std::wstring Text(WindowText id)
{
    // Loaded strings are keyed by the enum's integer value in decimal, so a language entry's "id"
    // must equal that value; an empty loaded string counts as missing.
    const std::wstring* loaded = SkinUI::FindLanguageString(std::to_wstring(static_cast<int>(id)));
    return loaded && !loaded->empty() ? *loaded : std::wstring(OriginalText(id));
}

} // namespace Language
