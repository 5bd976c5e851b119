/*
 * Holds the single constant table of settings and the two conversions between a setting's text and
 * its field. Both the file reader and the command line call StoreOptionValue, which differs by
 * source only for scales. OptionValueText goes the other way, for help and display. Each entry's
 * field is a pointer to a member, held in a variant whose alternative must match the kind's
 * expected type.
 */
#include "config/ConfigOptions.h"

#include <array>
#include <sstream>

#include "config/ConfigValues.h"
#include "config/RouteResolution.h"

namespace {

// What a 260-character buffer holds, as the file has always been read.
constexpr std::size_t kValueBuffer = 260;
// A path or a key list cut short would name another file or another key: they get more.
constexpr std::size_t kLongValueBuffer = 4096;

using C = InstallerConfig;
using K = OptionKind;

// Constant-initialised: the configuration may be loaded while other files' statics are built.
constexpr std::array kOptions = {
    ConfigOption{L"-downloadurl", L"DownloadUrl", kDefaultDownloadUrl, kValueBuffer, K::Url, &C::DownloadUrl, "URL",
                 "where the setup package is downloaded from; ${ROUTE} in it becomes this system's route"},
    ConfigOption{L"-downloadtype", L"DownloadType", L"1", kValueBuffer, K::Integer, &C::DownloadType, "N",
                 "1 one stream, 2 the system's HTTP client, 3 two ranges at once"},
    ConfigOption{L"-downloadscale", L"DownloadScale", L"0.7", kValueBuffer, K::Scale, &C::DownloadScale, "X",
                 "the share of the progress bar given to the download, 0 to 1"},
    ConfigOption{L"-ischecknet", L"IsCheckNet", L"true", kValueBuffer, K::Flag, &C::IsCheckNet, "true",
                 "check the network before installing"},
    ConfigOption{L"-insnew", L"", L"", 0, K::Flag, &C::InsNew, "true",
                 "install anew: do not refuse a running Tessaly, wait for it to end"},
    ConfigOption{L"-instcmd", L"InstCmd", L"", kValueBuffer, K::Text, &C::InstCmd, "TEXT",
                 "extra text for the package's command line"},
    ConfigOption{L"-cafile", L"CaFile", L"", kLongValueBuffer, K::Text, &C::CaFile, "FILE",
                 "trust the certificate authorities in FILE for the download, besides the system's"},
    ConfigOption{L"-publickey", L"PublicKey", L"", kLongValueBuffer, K::Text, &C::PublicKey, "KEYS",
                 "publisher keys a package's signature must verify with: base64 minisign public-key lines "
                 "separated by blanks, added to the keys built into the program"},
    ConfigOption{L"-allowdowngrade", L"", L"", 0, K::Flag, &C::AllowDowngrade, "true",
                 "allow installing a package older than the installed version, for this run"},
    ConfigOption{L"-retryfor", L"RetryFor", L"300", kValueBuffer, K::Seconds, &C::RetryFor, "SECONDS",
                 "with -silent: for up to SECONDS, start a download that failed on the network again; "
                 "0 leaves it to the downloader's own attempts"},
    ConfigOption{L"-language", L"", L"", 0, K::Integer, &C::Language, "N",
                 "the interface language's index in the language table, -1 for none chosen"},
    ConfigOption{L"-isenableappsensors", L"IsEnableAppSensors", L"true", kValueBuffer, K::Flag, &C::IsEnableAppSensors,
                 "true", "kept in the configuration; changes nothing"},
    ConfigOption{L"-dlappnamesuffix", L"DlAppNameSuffix", L".downloader", kValueBuffer, K::Text, &C::DlAppNameSuffix,
                 "TEXT", "kept in the configuration; changes nothing"},
    ConfigOption{L"-dlappversion", L"m_DlAppVersion", L"", kValueBuffer, K::Text, &C::DlAppVersion, "TEXT",
                 "kept in the configuration; changes nothing"},
};

} // namespace

std::span<const ConfigOption> ConfigOptions()
{
    // The span points at the constant array, so it stays valid for the whole run.
    return kOptions;
}

void StoreOptionValue(InstallerConfig& config, const ConfigOption& option, std::wstring_view text, OptionSource source)
{
    // There is no default case: a new OptionKind needs its own case here, or such options are
    // silently not stored.
    switch (option.kind) {
    case K::Text: OptionFieldOf<std::wstring>(config, option) = text; break;
    // The route is resolved when stored, so the field holds the final URL from either source.
    case K::Url: OptionFieldOf<std::wstring>(config, option) = ResolveRoute(text); break;
    // The file reads integers through the profile reader, so in practice only the command line
    // reaches this case.
    case K::Integer: ConfigValues::StoreInteger(OptionFieldOf<int32_t>(config, option), text); break;
    case K::Scale: {
        // The file's conversion has always made a text without a number 0; the command line
        // keeps the field.
        const double noNumber = 0.0;
        // Example: "-downloadscale=abc" keeps the field's 0.7, while "DownloadScale=abc" in the
        // file stores 0.
        ConfigValues::StoreScale(OptionFieldOf<double>(config, option), text,
                                 source == OptionSource::File ? &noNumber : nullptr);
        break;
    }
    // A flag is always overwritten. A file without IsCheckNet stores the result for its default
    // text "true".
    case K::Flag: OptionFieldOf<bool>(config, option) = ConfigValues::IsTrueText(text); break;
    // As with integers, a rejected seconds value leaves the field's current number in place.
    case K::Seconds: ConfigValues::StoreSeconds(OptionFieldOf<int32_t>(config, option), text); break;
    }
}

std::wstring OptionValueText(const InstallerConfig& config, const ConfigOption& option)
{
    // The lambda is instantiated once per member-pointer type, and if constexpr picks the
    // formatting for each.
    return std::visit(
        [&](auto member) -> std::wstring {
            const auto& value = config.*member;
            using T = std::decay_t<decltype(value)>;
            // Text fields are returned unchanged, since they were stored unchanged or already
            // resolved.
            if constexpr (std::is_same_v<T, std::wstring>) return value;
            else if constexpr (std::is_same_v<T, bool>) return value ? L"true" : L"false";
            else {
                // Integers and doubles are streamed: 300 gives "300" and 0.7 gives "0.7".
                std::wostringstream text;
                // The classic locale keeps a dot as the decimal separator and no digit grouping,
                // whatever the global locale is.
                text.imbue(std::locale::classic());
                text << value;
                return text.str();
            }
        },
        option.field);
}
