// The command line: NUL-separated UTF-8 tokens. Whatever they hold, the configuration
// stays usable: the download scale within 0 to 1, the retry time not negative; and so it
// does when the same texts come as the file's values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/CommandLineOptions.h"
#include "config/ConfigOptions.h"
#include "utils/StringUtils.h"

namespace {

void CheckUsable(const InstallerConfig& config)
{
    if (!(config.DownloadScale >= 0.0 && config.DownloadScale <= 1.0)) std::abort();
    if (config.RetryFor < 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::wstring> tokens = {L"/opt/dl/setup"};
    for (size_t from = 0; from <= bytes.size();) {
        const size_t nul = std::min(bytes.find('\0', from), bytes.size());
        tokens.push_back(Utils::MultiByteToWide(bytes.substr(from, nul - from), Utils::CP_UTF8));
        from = nul + 1;
    }
    const CommandLineOptions options = ParseCommandLineOptions(tokens);
    if (options.empty() || options.size() > tokens.size()) std::abort();
    InstallerConfig config;
    ApplyCommandLine(config, tokens);
    CheckUsable(config);

    InstallerConfig fromFile;
    for (const std::wstring& token : tokens)
        for (const ConfigOption& option : ConfigOptions())
            if (!option.fileKey.empty()) StoreOptionValue(fromFile, option, token, OptionSource::File);
    CheckUsable(fromFile);
    return 0;
}
