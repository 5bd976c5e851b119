/*
 * Tests how the command line becomes settings. ParseCommandLineOptions splits each token at its
 * first '=' and keeps only the first occurrence of each key; CommandLineTokens turns argv from
 * UTF-8 into wide strings; ApplyCommandLine writes the known options into an InstallerConfig. The
 * cases fix the value rules: a flag is true only for the exact text "true", integers parse like
 * wcstol and keep the old value when out of range, a scale must lie in zero to one, and a retry
 * time must be unsigned digits that fit in 32 bits.
 */
#include <gtest/gtest.h>

#include <functional>

#include "config/CommandLineOptions.h"

namespace {

// Keys are case-sensitive, so -Silent is not -silent; the bare -silent comes first, so its value
// is empty and -silent=true is dropped. Only the first '=' splits, so "/a=b" stays whole, and a
// token without a leading '-' is kept whole as a key with an empty value.
TEST(ParseCommandLineOptions, SplitsKeysAndValuesFirstOneWins)
{
    const CommandLineOptions options =
        ParseCommandLineOptions({L"/opt/dl/setup_tessaly", L"-silent", L"-installdir=/a=b", L"-silent=true",
                                 L"-installdir=/c", L"plain=1", L"-empty=", L"-Silent=true"});
    const CommandLineOptions expected = {{L"/opt/dl/setup_tessaly", L""},
                                         {L"-silent", L""},
                                         {L"-installdir", L"/a=b"},
                                         {L"plain=1", L""},
                                         {L"-empty", L""},
                                         {L"-Silent", L"true"}};
    EXPECT_EQ(options, expected);
}

TEST(CommandLineTokens, AreTheArgumentsOneByOne)
{
    // The bytes after "h/" are the UTF-8 form of the one wide character U+5B89 expected below;
    // argc is 3, so the terminating null is not counted.
    const char* argv[] = {"/opt/dl/setup", "-instcmd=/a b", "-downloadurl=http://h/\xE5\xAE\x89", nullptr};
    EXPECT_EQ(CommandLineTokens(3, argv),
              (std::vector<std::wstring>{L"/opt/dl/setup", L"-instcmd=/a b", L"-downloadurl=http://h/\x5B89"}));
}

// name labels the instance; expect applies to a default config the changes the options should
// make.
struct OptionCase {
    const char* name;
    std::vector<std::wstring> options; // after the program path
    std::function<void(InstallerConfig&)> expect;
};

// Lets gtest print the case by its name instead of the struct's bytes.
void PrintTo(const OptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyCommandLineTest : public testing::TestWithParam<OptionCase> {};

// Both configs start with IsCheckNet true, so a case can show an option turning it off; only the
// fields listed below are compared.
TEST_P(ApplyCommandLineTest, StoresKnownOptions)
{
    const OptionCase& c = GetParam();
    // The program path goes first, as in argv.
    std::vector<std::wstring> tokens = {L"/opt/dl/setup"};
    tokens.insert(tokens.end(), c.options.begin(), c.options.end());
    InstallerConfig actual;
    actual.IsCheckNet = true; // as a file would leave it, to see options that turn it off
    ApplyCommandLine(actual, tokens);
    InstallerConfig expected;
    expected.IsCheckNet = true;
    c.expect(expected);
    EXPECT_EQ(actual.DownloadUrl, expected.DownloadUrl);
    EXPECT_EQ(actual.DownloadType, expected.DownloadType);
    EXPECT_EQ(actual.DownloadScale, expected.DownloadScale);
    EXPECT_EQ(actual.IsCheckNet, expected.IsCheckNet);
    EXPECT_EQ(actual.IsEnableAppSensors, expected.IsEnableAppSensors);
    EXPECT_EQ(actual.DlAppNameSuffix, expected.DlAppNameSuffix);
    EXPECT_EQ(actual.DlAppVersion, expected.DlAppVersion);
    EXPECT_EQ(actual.InstCmd, expected.InstCmd);
    EXPECT_EQ(actual.Language, expected.Language);
    EXPECT_EQ(actual.InsNew, expected.InsNew);
    EXPECT_EQ(actual.CaFile, expected.CaFile);
    EXPECT_EQ(actual.PublicKey, expected.PublicKey);
    EXPECT_EQ(actual.AllowDowngrade, expected.AllowDowngrade);
    EXPECT_EQ(actual.RetryFor, expected.RetryFor);
}

// The last lambda turns each case's name into the test's suffix, so names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Options, ApplyCommandLineTest,
    testing::Values(
        OptionCase{"none", {}, [](InstallerConfig&) {}},
        OptionCase{"three_options_together",
                   {L"-downloadtype=3", L"-ischecknet=true", L"-instcmd=-x=1"},
                   [](InstallerConfig& c) {
                       c.DownloadType = 3;
                       // Only the first '=' splits, so the value keeps its own "-x=1".
                       c.InstCmd = L"-x=1";
                   }},
        OptionCase{"first_occurrence_wins",
                   {L"-downloadtype=3", L"-downloadtype=2"},
                   [](InstallerConfig& c) { c.DownloadType = 3; }},
        OptionCase{"keys_are_case_sensitive", {L"-DownloadType=3", L"-ISCHECKNET=false"}, [](InstallerConfig&) {}},
        OptionCase{"one_is_not_true", {L"-ischecknet=1"}, [](InstallerConfig& c) { c.IsCheckNet = false; }},
        OptionCase{
            "bare_flag_is_false", {L"-ischecknet", L"-insnew"}, [](InstallerConfig& c) { c.IsCheckNet = false; }},
        OptionCase{"flags_true",
                   {L"-insnew=true", L"-isenableappsensors=false"},
                   [](InstallerConfig& c) {
                       c.InsNew = true;
                       c.IsEnableAppSensors = false;
                   }},
        OptionCase{"integers_like_wcstol",
                   {L"-downloadtype=  -2abc", L"-language=+4"},
                   [](InstallerConfig& c) {
                       // As with wcstol, leading spaces and a sign are taken and trailing text
                       // ignored: "  -2abc" gives -2 and "+4" gives 4.
                       c.DownloadType = -2;
                       c.Language = 4;
                   }},
        OptionCase{"integer_without_number_is_zero",
                   {L"-downloadtype=abc", L"-language="},
                   [](InstallerConfig& c) {
                       // No digits at all gives 0 instead of keeping the old value, unlike a
                       // scale.
                       c.DownloadType = 0;
                       c.Language = 0;
                   }},
        OptionCase{"integer_out_of_range_keeps_value",
                   {L"-downloadtype=99999999999", L"-language=-2147483649"},
                   [](InstallerConfig&) {}},
        OptionCase{"scale", {L"-downloadscale=0.25"}, [](InstallerConfig& c) { c.DownloadScale = 0.25; }},
        OptionCase{"scale_bounds_included", {L"-downloadscale=1"}, [](InstallerConfig& c) { c.DownloadScale = 1.0; }},
        OptionCase{"scale_without_number_keeps_value", {L"-downloadscale=abc"}, [](InstallerConfig&) {}},
        OptionCase{"bare_scale_keeps_value", {L"-downloadscale"}, [](InstallerConfig&) {}},
        OptionCase{"scale_outside_zero_to_one_keeps_value", {L"-downloadscale=-0.1"}, [](InstallerConfig&) {}},
        OptionCase{"scale_out_of_range_keeps_value", {L"-downloadscale=1e400"}, [](InstallerConfig&) {}},
        OptionCase{"texts_unchanged",
                   {L"-dlappnamesuffix=.x", L"-dlappversion= 3 ", L"-cafile=/etc/ca.pem"},
                   [](InstallerConfig& c) {
                       c.DlAppNameSuffix = L".x";
                       // Text values are stored as given, spaces included.
                       c.DlAppVersion = L" 3 ";
                       c.CaFile = L"/etc/ca.pem";
                   }},
        OptionCase{"url_is_route_resolved",
                   {L"-downloadurl=http://h/${ROUTE}/${ROUTE}"},
                   [](InstallerConfig& c) { c.DownloadUrl = L"http://h/download_silent/download_silent"; }},
        OptionCase{"public_keys_allow_downgrade_retry_for",
                   {L"-publickey=RWQf6LRC RWTx5Zr1", L"-allowdowngrade=true", L"-retryfor= 0 "},
                   [](InstallerConfig& c) {
                       c.PublicKey = L"RWQf6LRC RWTx5Zr1";
                       c.AllowDowngrade = true;
                       // Spaces around the digits are accepted, and zero is a valid time.
                       c.RetryFor = 0;
                   }},
        OptionCase{"retry_for_largest", {L"-retryfor=2147483647"}, [](InstallerConfig& c) { c.RetryFor = INT32_MAX; }},
        OptionCase{"bare_allow_downgrade_is_false", {L"-allowdowngrade"}, [](InstallerConfig&) {}},
        OptionCase{"silent_mode_options_are_not_config", {L"-silent", L"-installdir=/opt/x"}, [](InstallerConfig&) {}}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// Each value is rejected: a sign of either kind, a unit, a fraction, empty or non-numeric text,
// and anything above INT32_MAX, of which 2147483648 is one past.
TEST(ApplyCommandLine, AnUnusableRetryTimeKeepsThePreviousValue)
{
    // "5m" is not five seconds, and a negative time is no time: both keep what was there.
    for (const wchar_t* value : {L"-5", L"+5", L"5m", L"5.5", L"", L"abc", L"2147483648", L"99999999999999999999"}) {
        InstallerConfig config;
        config.RetryFor = 42;
        // The program path must come first, so the option is the second token.
        ApplyCommandLine(config, {L"/opt/dl/setup", std::wstring(L"-retryfor=") + value});
        EXPECT_EQ(config.RetryFor, 42) << testing::PrintToString(std::wstring(value));
    }
}

} // namespace
