#pragma once
// The one table of the installer's settings: for each, its command-line option, its key
// in the configuration file, how its text becomes a value, the field it fills and its
// help line. The file, the command line and --help all read this table, so that an
// option added here is read from both places and shown in the help without another edit.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "config/InstallerConfig.h"

// How a value's text becomes the field's value.
enum class OptionKind {
    Text,    // unchanged
    Url,     // the "${ROUTE}" placeholder resolved for this system
    Integer, // a leading decimal integer; no number stores 0, out of range keeps the field
    Scale,   // a share from 0 to 1; anything else keeps the field (the file: no number stores 0)
    Flag,    // true exactly for "true"
    Seconds, // a whole non-negative number of seconds; anything else keeps the field
};

// Where a value comes from: a few conversions differ between the two.
enum class OptionSource { File, CommandLine };

using OptionField = std::variant<std::wstring InstallerConfig::*, int32_t InstallerConfig::*, double InstallerConfig::*,
                                 bool InstallerConfig::*>;

struct ConfigOption {
    std::wstring_view option;      // on the command line, "-downloadurl" in "-downloadurl=URL"
    std::wstring_view fileKey;     // in the file's section "Install"; empty: the command line only
    std::wstring_view fileDefault; // what a file without the key stores
    std::size_t fileBuffer;        // the file's value is cut to one less than this
    OptionKind kind;
    OptionField field;
    std::string_view valueName; // "URL" in "-downloadurl=URL"
    std::string_view help;      // one sentence for --help, without the default
};

// The field an entry fills; `T` is the field's type (std::bad_variant_access otherwise).
template <typename T>
T& OptionFieldOf(InstallerConfig& config, const ConfigOption& option)
{
    return config.*std::get<T InstallerConfig::*>(option.field);
}

// Every setting, in the order --help shows them.
std::span<const ConfigOption> ConfigOptions();

// Converts `text` the way `option.kind` and `source` say and stores it in `config`.
void StoreOptionValue(InstallerConfig& config, const ConfigOption& option, std::wstring_view text, OptionSource source);

// The field's value in `config` as text, as an option would give it ("true", "0.7", "300").
std::wstring OptionValueText(const InstallerConfig& config, const ConfigOption& option);
