#include "config/CommandLineOptions.h"

#include "config/ConfigValues.h"
#include "config/RouteResolution.h"
#include "utils/StringUtils.h"

using ConfigValues::IsTrueText;
using ConfigValues::StoreInteger;
using ConfigValues::StoreScale;
using ConfigValues::StoreSeconds;

std::vector<std::wstring> CommandLineTokens(int argc, const char* const* argv)
{
    std::vector<std::wstring> tokens;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i)
        tokens.push_back(Utils::MultiByteToWide(argv[i], Utils::CP_UTF8));
    return tokens;
}

CommandLineOptions ParseCommandLineOptions(const std::vector<std::wstring>& tokens)
{
    CommandLineOptions options;
    for (const std::wstring& token : tokens) {
        const size_t equals = token.starts_with(L'-') ? token.find(L'=') : std::wstring::npos;
        if (equals == std::wstring::npos) options.try_emplace(token);
        else options.try_emplace(token.substr(0, equals), token.substr(equals + 1));
    }
    return options;
}

void ApplyCommandLine(InstallerConfig& config, const std::vector<std::wstring>& tokens)
{
    const CommandLineOptions options = ParseCommandLineOptions(tokens);
    const auto with = [&](const wchar_t* key, auto store) {
        if (auto found = options.find(key); found != options.end()) store(found->second);
    };
    with(L"-downloadurl", [&](const std::wstring& v) { config.DownloadUrl = ResolveRoute(v); });
    with(L"-downloadtype", [&](const std::wstring& v) { StoreInteger(config.DownloadType, v); });
    with(L"-downloadscale", [&](const std::wstring& v) { StoreScale(config.DownloadScale, v, nullptr); });
    with(L"-ischecknet", [&](const std::wstring& v) { config.IsCheckNet = IsTrueText(v); });
    with(L"-isenableappsensors", [&](const std::wstring& v) { config.IsEnableAppSensors = IsTrueText(v); });
    with(L"-dlappnamesuffix", [&](const std::wstring& v) { config.DlAppNameSuffix = v; });
    with(L"-dlappversion", [&](const std::wstring& v) { config.DlAppVersion = v; });
    with(L"-instcmd", [&](const std::wstring& v) { config.InstCmd = v; });
    with(L"-language", [&](const std::wstring& v) { StoreInteger(config.Language, v); });
    with(L"-insnew", [&](const std::wstring& v) { config.InsNew = IsTrueText(v); });
    with(L"-cafile", [&](const std::wstring& v) { config.CaFile = v; });
    with(L"-publickey", [&](const std::wstring& v) { config.PublicKey = v; });
    with(L"-allowdowngrade", [&](const std::wstring& v) { config.AllowDowngrade = IsTrueText(v); });
    with(L"-retryfor", [&](const std::wstring& v) { StoreSeconds(config.RetryFor, v); });
}
