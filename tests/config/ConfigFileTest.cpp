/*
 * Tests LoadInstallerConfig, which reads VarnholtInstallerConfig.ini from the folder of the given
 * executable path into an InstallerConfig, and how it layers with ApplyCommandLine. Each
 * parameterised case writes a file, or none, into a scratch folder, loads it and compares every
 * field against the defaults as the case's lambda changes them. The cases fix the file's rules:
 * keys in [Install] match without regard to case and the first one wins, a missing key takes its
 * own default such as IsCheckNet true, long values are cut, and AllowDowngrade is not read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "config/CommandLineOptions.h"
#include "config/ConfigFile.h"
#include "support/TestFolders.h"

namespace {

struct FileCase {
    const char* name;
    // nullopt writes no file at all, which leaves even the per-key file defaults unset.
    std::optional<std::string> file;              // nothing: no configuration file at all
    std::function<void(InstallerConfig&)> expect; // changes to the defaults
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fields are compared one by one, so a field left out here is never checked.
void ExpectSameConfig(const InstallerConfig& actual, const InstallerConfig& expected)
{
    EXPECT_EQ(actual.ProductName, expected.ProductName);
    EXPECT_EQ(actual.ProductVersion, expected.ProductVersion);
    EXPECT_EQ(actual.ExeFileName, expected.ExeFileName);
    EXPECT_EQ(actual.DlAppNameSuffix, expected.DlAppNameSuffix);
    EXPECT_EQ(actual.DlAppVersion, expected.DlAppVersion);
    EXPECT_EQ(actual.InstCmd, expected.InstCmd);
    EXPECT_EQ(actual.DownloadUrl, expected.DownloadUrl);
    EXPECT_EQ(actual.DownloadType, expected.DownloadType);
    EXPECT_EQ(actual.IsCheckNet, expected.IsCheckNet);
    EXPECT_EQ(actual.IsEnableAppSensors, expected.IsEnableAppSensors);
    EXPECT_EQ(actual.DownloadScale, expected.DownloadScale);
    EXPECT_EQ(actual.ProbeRealUrl, expected.ProbeRealUrl);
    EXPECT_EQ(actual.Language, expected.Language);
    EXPECT_EQ(actual.InsNew, expected.InsNew);
    EXPECT_EQ(actual.CaFile, expected.CaFile);
    EXPECT_EQ(actual.PublicKey, expected.PublicKey);
    EXPECT_EQ(actual.AllowDowngrade, expected.AllowDowngrade);
    EXPECT_EQ(actual.RetryFor, expected.RetryFor);
}

class ConfigFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(ConfigFileTest, AppliesTheFileOverTheDefaults)
{
    const FileCase& c = GetParam();
    // Every case gets its own scratch folder, so no file carries over from another case.
    ScratchFolder scratch;
    if (c.file) WriteTextFile(scratch / "VarnholtInstallerConfig.ini", *c.file);
    InstallerConfig actual;
    // The executable need not exist; its folder locates the file and its name fills ExeFileName.
    LoadInstallerConfig(actual, scratch / "setup_tessaly");
    InstallerConfig expected;
    expected.ExeFileName = L"setup_tessaly";
    c.expect(expected);
    ExpectSameConfig(actual, expected);
}

// For cases whose file leaves every field at its default.
const auto kUnchanged = [](InstallerConfig&) {};

INSTANTIATE_TEST_SUITE_P(
    Layers, ConfigFileTest,
    testing::Values(
        FileCase{"no_file", std::nullopt, kUnchanged},
        FileCase{"empty_install_section", "[Install]\n",
                 [](InstallerConfig& c) { c.IsCheckNet = true; }}, // a missing key defaults to "true"
        FileCase{"file_without_install_section", "[Other]\nDownloadType=3\n",
                 [](InstallerConfig& c) { c.IsCheckNet = true; }},
        FileCase{"every_key",
                 "[Install]\nDownloadUrl=https://dl.example/${ROUTE}/setup\nDownloadType=3\nIsCheckNet=true\n"
                 "IsEnableAppSensors=false\nDlAppNameSuffix=.dl\nm_DlAppVersion=2.0\nDownloadScale=0.25\n"
                 "InstCmd=/quiet\nCaFile=/etc/tessaly/ca.pem\nProductName=Other\nProductVersion=9\n",
                 [](InstallerConfig& c) {
                     // ${ROUTE} becomes download_silent here as it does on the command line.
                     c.DownloadUrl = L"https://dl.example/download_silent/setup";
                     c.DownloadType = 3;
                     c.IsCheckNet = true;
                     c.IsEnableAppSensors = false;
                     c.DlAppNameSuffix = L".dl";
                     // The file's key for this field is m_DlAppVersion.
                     c.DlAppVersion = L"2.0";
                     c.DownloadScale = 0.25;
                     c.InstCmd = L"/quiet";
                     // The file's ProductName and ProductVersion are not applied: those fields
                     // keep their defaults.
                     c.CaFile = L"/etc/tessaly/ca.pem";
                 }},
        FileCase{"keys_and_retry_time",
                 "[Install]\nIsCheckNet=false\nPublicKey=RWQf6LRC RWTx5Zr1\nRetryFor=30\nAllowDowngrade=true\n",
                 [](InstallerConfig& c) {
                     c.PublicKey = L"RWQf6LRC RWTx5Zr1";
                     c.RetryFor = 30; // a downgrade is the command line's alone: the key is not read
                 }},
        FileCase{"retry_time_unusable_keeps_value", "[Install]\nIsCheckNet=false\nRetryFor=-1\n", kUnchanged},
        FileCase{"capital_true_is_false", "[Install]\nIsCheckNet=True\nIsEnableAppSensors=1\n",
                 [](InstallerConfig& c) { c.IsEnableAppSensors = false; }},
        FileCase{"scale_without_number_is_zero", "[Install]\nDownloadScale=abc\nIsCheckNet=false\n",
                 [](InstallerConfig& c) { c.DownloadScale = 0.0; }},
        FileCase{"scale_with_trailing_text", "[Install]\nDownloadScale=  0.5xyz\nIsCheckNet=false\n",
                 [](InstallerConfig& c) { c.DownloadScale = 0.5; }},
        FileCase{"scale_outside_zero_to_one_keeps_value", "[Install]\nDownloadScale=1.5\nIsCheckNet=false\n",
                 kUnchanged},
        FileCase{"scale_out_of_range_keeps_value", "[Install]\nDownloadScale=1e999\nIsCheckNet=false\n", kUnchanged},
        FileCase{"scale_nan_keeps_value", "[Install]\nDownloadScale=nan\nIsCheckNet=false\n", kUnchanged},
        FileCase{"type_without_number_is_zero", "[Install]\nDownloadType=abc\nIsCheckNet=false\n",
                 [](InstallerConfig& c) { c.DownloadType = 0; }},
        FileCase{"long_values_are_cut",
                 "[Install]\nIsCheckNet=false\nInstCmd=" + std::string(300, 'x') + "\nDownloadUrl=http://h/" +
                     std::string(400, 'p') + "\n",
                 [](InstallerConfig& c) {
                     c.InstCmd = std::wstring(259, L'x');
                     c.DownloadUrl = L"http://h/" + std::wstring(259 - 9, L'p');
                 }},
        FileCase{"duplicate_keys_first_wins", "[Install]\nDownloadType=2\ndownloadtype=3\nIsCheckNet=false\n",
                 [](InstallerConfig& c) { c.DownloadType = 2; }},
        FileCase{"binary_garbage", std::string("\x00\xFF[Install\x01\n=\n\xC3", 9),
                 [](InstallerConfig& c) { c.IsCheckNet = true; }}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The file supplies what the command line does not, an unusable -downloadscale keeps the file's
// 0.4, a key missing from the file takes its per-key default, and a setting missing from both
// keeps the built-in value.
TEST(ConfigLayers, CommandLineOverridesFileOverridesDefaults)
{
    ScratchFolder scratch;
    WriteTextFile(scratch / "VarnholtInstallerConfig.ini",
                  "[Install]\nDownloadType=2\nInstCmd=/from-file\nDownloadScale=0.4\n");
    InstallerConfig config;
    LoadInstallerConfig(config, scratch / "setup");
    // Applied after the file, so the command line wins.
    ApplyCommandLine(config, {(scratch / "setup").wstring(), L"-downloadtype=3", L"-downloadscale=zzz"});
    EXPECT_EQ(config.DownloadType, 3);                  // command line
    EXPECT_EQ(config.InstCmd, L"/from-file");           // file
    EXPECT_EQ(config.DownloadScale, 0.4);               // unusable option keeps the file's value
    EXPECT_EQ(config.IsEnableAppSensors, true);         // file's per-key default
    EXPECT_EQ(config.DownloadUrl, kDefaultDownloadUrl); // built-in
    EXPECT_EQ(config.ExeFileName, L"setup");
}

TEST(ConfigInstance, IsOneRecordLoadedBesideTheExecutable)
{
    // Instance hands out one shared object on every call; its ExeFileName comes from the running
    // test binary, named config_tests.
    InstallerConfig& config = InstallerConfig::Instance();
    EXPECT_EQ(&config, &InstallerConfig::Instance());
    EXPECT_EQ(config.ExeFileName, L"config_tests");
    EXPECT_EQ(config.ProductName, L"Tessaly");
    EXPECT_EQ(config.ProductVersion, L"1.7.9");
}

} // namespace
