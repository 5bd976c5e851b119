/*
 * Turns argv into wide tokens, splits each into a key and value, and stores only the keys the
 * settings table names into the configuration. ParseCommandLineOptions is a pure step and can be
 * called alone by the faces for their own options.
 */
#include "config/CommandLineOptions.h"

#include "config/ConfigOptions.h"
#include "utils/StringUtils.h"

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
        // Only tokens starting with '-' are split at '=': "a=b" stays a whole key with an empty
        // value.
        const size_t equals = token.starts_with(L'-') ? token.find(L'=') : std::wstring::npos;
        // try_emplace keeps the first token per key: "-retryfor=60 -retryfor=5" stores 60.
        if (equals == std::wstring::npos) options.try_emplace(token);
        else options.try_emplace(token.substr(0, equals), token.substr(equals + 1));
    }
    return options;
}

void ApplyCommandLine(InstallerConfig& config, const std::vector<std::wstring>& tokens)
{
    const CommandLineOptions options = ParseCommandLineOptions(tokens);
    // Walks the table, not the parsed map, so unknown keys are ignored here.
    for (const ConfigOption& option : ConfigOptions())
        if (auto found = options.find(std::wstring(option.option)); found != options.end())
            StoreOptionValue(config, option, found->second, OptionSource::CommandLine);
}
