#include <gtest/gtest.h>

#include <cwctype>
#include <set>

#include "config/CommandLineOptions.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "support/TestFolders.h"
#include "utils/StringUtils.h"

namespace {

// A value each kind of setting takes as given, unlike its built-in default.
std::wstring SampleValue(const ConfigOption& option)
{
    switch (option.kind) {
    case OptionKind::Text: return L"sample";
    case OptionKind::Url: return L"http://h/sample";
    case OptionKind::Integer:
    case OptionKind::Seconds: return L"7";
    case OptionKind::Scale: return L"0.5";
    case OptionKind::Flag: return OptionValueText(InstallerConfig{}, option) == L"true" ? L"false" : L"true";
    }
    return {};
}

std::string Name(const ConfigOption& option)
{
    return Utils::WideToMultiByte(option.option, Utils::CP_UTF8);
}

// Every setting's value as text, to see which ones a change reached.
std::vector<std::wstring> AllValues(const InstallerConfig& config)
{
    std::vector<std::wstring> values;
    for (const ConfigOption& option : ConfigOptions()) values.push_back(OptionValueText(config, option));
    return values;
}

TEST(ConfigOptions, NamesAndFileKeysAreUniqueAndWellFormed)
{
    std::set<std::wstring_view> names;
    std::set<std::wstring> fileKeys;
    for (const ConfigOption& option : ConfigOptions()) {
        EXPECT_TRUE(option.option.starts_with(L'-') && !option.option.starts_with(L"--")) << Name(option);
        EXPECT_EQ(option.option.find(L'='), std::wstring_view::npos) << Name(option);
        EXPECT_TRUE(names.insert(option.option).second) << Name(option);
        if (option.fileKey.empty()) continue;
        // The file's keys are found without regard to case.
        std::wstring lower(option.fileKey);
        for (wchar_t& c : lower) c = towlower(c);
        EXPECT_TRUE(fileKeys.insert(lower).second) << Name(option);
        EXPECT_GT(option.fileBuffer, 1u) << Name(option);
        EXPECT_FALSE(option.help.empty()) << Name(option);
    }
}

// Each entry reaches its own field and no other, from the command line and from the file.
TEST(ConfigOptions, EachSettingFillsItsOwnFieldFromBothPlaces)
{
    ScratchFolder scratch;
    for (const ConfigOption& option : ConfigOptions()) {
        const std::wstring value = SampleValue(option);
        InstallerConfig fromCommandLine;
        std::vector<std::wstring> expected = AllValues(fromCommandLine);
        ApplyCommandLine(fromCommandLine, {L"/opt/dl/setup", std::wstring(option.option) + L"=" + value});
        const size_t index = static_cast<size_t>(&option - ConfigOptions().data());
        expected[index] = value;
        EXPECT_EQ(AllValues(fromCommandLine), expected) << Name(option);

        if (option.fileKey.empty()) continue;
        // Beside the key, a file stores every other key's file default: an empty section shows them.
        const auto load = [&](const std::string& file) {
            WriteTextFile(scratch / kConfigFileName, file);
            InstallerConfig config;
            LoadInstallerConfig(config, scratch / "setup");
            return AllValues(config);
        };
        std::vector<std::wstring> expectedFromFile = load("[Install]\n");
        expectedFromFile[index] = value;
        EXPECT_EQ(load("[Install]\n" + Utils::WideToMultiByte(option.fileKey, Utils::CP_UTF8) + "=" +
                       Utils::WideToMultiByte(value, Utils::CP_UTF8) + "\n"),
                  expectedFromFile)
            << Name(option);
        std::filesystem::remove(scratch / kConfigFileName);
    }
}

} // namespace
