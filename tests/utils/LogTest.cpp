/*
 * Checks the log line layout and the log statement: a prefix with padded process and thread ids, a
 * millisecond timestamp, the enclosing function's qualified name and a four-digit source line,
 * then the message ending in CRLF. Line rebuilds the expected text through MakeLogLineFormat and
 * FormatWide with fixed values. The LOG_LINE tests capture standard error and match it with
 * regular expressions. A parameterised suite pins how QualifiedFunctionName trims compiler
 * signatures, and the last test checks that runs of identical lines from one statement collapse
 * into a repeat count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/ProcessInfo.h"
#include "support/StderrCapture.h"
#include "utils/Log.h"

using Utils::FormatWide;
using Utils::MakeLogLineFormat;

namespace {

// Formats a line the way the log statement does, with fixed ids and time.
std::wstring Line(std::wstring_view message, uint32_t pid, uint32_t tid, int ms, int line,
                  std::initializer_list<Utils::FormatArg> extra = {})
{
    // The prefix takes eleven arguments in this order: process id, thread id, year, month, day,
    // hour, minute, second, milliseconds, function name and line; the message's own arguments
    // follow them.
    std::vector<Utils::FormatArg> args{pid, tid, 2024, 3, 5, 9, 7, 2, ms, std::wstring_view(L"CurlClient::Start"),
                                       line};
    args.insert(args.end(), extra.begin(), extra.end());
    // FormatWide takes an initializer list; build the call for up to two extras.
    const auto format = MakeLogLineFormat(message);
    // Only zero or two extras are wired up; any other count returns a marker that no expectation
    // matches.
    switch (extra.size()) {
    case 0:
        return FormatWide(format, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                                   args[9], args[10]});
    case 2:
        return FormatWide(format, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                                   args[9], args[10], args[11], args[12]});
    default: return L"unsupported";
    }
}

// Each member logs from a different kind of scope, so the tests can see how the function tag is
// built for a plain static, a template and a lambda.
struct Probe {
    static void Write() { LOG_LINE(L"start download"); }
    template <typename T>
    static void Templated(T value)
    {
        LOG_LINE(L"value=%d", value);
    }
    static void FromLambda()
    {
        auto inner = [] { LOG_LINE(L"inside"); };
        inner();
    }
};

} // namespace

TEST(LogFormat, MatchesTheFixedPrefixByteForByte)
{
    EXPECT_EQ(Line(L"error:%d:%s", 1234, 5678, 45, 206, {0, L"No error"}),
              L"<P01234><T05678><2024-03-05 09:07:02.045>(CurlClient::Start)<0206>: error:0:No error\r\n");
    // large ids print in full; small fields are padded
    EXPECT_EQ(Line(L"start download", 4194304, 123456, 5, 49),
              L"<P4194304><T123456><2024-03-05 09:07:02.005>(CurlClient::Start)<0049>: start download\r\n");
}

TEST(LogFormat, AddsTheLineEndOnlyWhenTheMessageHasNone)
{
    EXPECT_EQ(MakeLogLineFormat(L"DL_TYPE=%d\r\n"), std::wstring(Utils::kLogPrefixFormat) + L"DL_TYPE=%d\r\n");
    EXPECT_EQ(MakeLogLineFormat(L"THREAD BEGIN"), std::wstring(Utils::kLogPrefixFormat) + L"THREAD BEGIN\r\n");
    // the transfer progress message keeps its own ending and still gets the line end
    EXPECT_EQ(MakeLogLineFormat(L" %dM %dM   progress:%f%%  speed:%f \n"),
              std::wstring(Utils::kLogPrefixFormat) + L" %dM %dM   progress:%f%%  speed:%f \n\r\n");
    // Pins the prefix's length, so any change to the prefix format also fails here.
    EXPECT_EQ(Utils::kLogPrefixFormat.size(), 62u);
}

TEST(LogStatement, WritesOneWholeUtf8LineToStandardError)
{
    testing_support::StderrCapture capture;
    Probe::Write();
    // Mixes a wide string, an int, a 64-bit value and a double, to show that the whole line
    // reaches standard error as UTF-8.
    LOG_LINE(L"文件 %s %d %lld %f", std::wstring(L"名字"), -3, int64_t{5000000000}, 0.5);
    const std::string text = capture.Text();

    const std::string pid = std::to_string(platform::CurrentProcessId());
    // The process id may be zero-padded, hence the 0* before it; the anonymous namespace shows as
    // {anonymous} in the tag.
    const std::regex first(
        "<P0*" + pid +
        R"(><T\d{5,}><\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}>\(\{anonymous\}::Probe::Write\)<\d{4}>: start download\r\n)");
    // Anchored with $, so this line must be the last thing written to the capture.
    const std::regex second(
        R"(\(LogStatement_WritesOneWholeUtf8LineToStandardError_Test::TestBody\)<\d{4}>: 文件 名字 -3 5000000000 0\.500000\r\n$)");
    EXPECT_TRUE(std::regex_search(text, first)) << text;
    EXPECT_TRUE(std::regex_search(text, second)) << text;
}

TEST(LogStatement, TagsTemplatesAndLambdasByTheirEnclosingFunction)
{
    testing_support::StderrCapture capture;
    Probe::Templated(7L);
    Probe::FromLambda();
    const std::string text = capture.Text();
    EXPECT_THAT(text, testing::HasSubstr("({anonymous}::Probe::Templated)"));
    EXPECT_THAT(text, testing::HasSubstr("value=7\r\n"));
    // A lambda is tagged with its enclosing function plus its own <lambda()> part, while a
    // template's tag shows no template arguments.
    EXPECT_THAT(text, testing::HasSubstr("({anonymous}::Probe::FromLambda::<lambda()>)"));
}

struct NameCase {
    const char* pretty;
    const wchar_t* expected;
};

class QualifiedFunctionNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(QualifiedFunctionNameTest, DropsReturnTypeParametersAndQualifiers)
{
    EXPECT_EQ(Utils::QualifiedFunctionName(GetParam().pretty), GetParam().expected);
}

// The cases show that a leading Download:: or Install:: is dropped while Utils:: and SkinUI::
// stay, that a [with ...] clause is removed, and that a lambda keeps its parameter list. A name
// with no parentheses, or an empty one, comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, QualifiedFunctionNameTest,
    testing::Values(NameCase{"int CurlClient::Start()", L"CurlClient::Start"},
                    NameCase{"static unsigned int CMTCurlDownloader::downloadThreadFun(void*)",
                             L"CMTCurlDownloader::downloadThreadFun"},
                    NameCase{"void Utils::Thread::CallBack()", L"Utils::Thread::CallBack"},
                    NameCase{"void Download::CCurlDownloader::dlThreadFun()", L"CCurlDownloader::dlThreadFun"},
                    NameCase{"int Install::CInstaller::ParseLine(std::wstring_view)", L"CInstaller::ParseLine"},
                    NameCase{"void Download::Curl::Something()", L"Curl::Something"},
                    NameCase{"Utils::Thread::Thread(void*, std::wstring, Entry)", L"Utils::Thread::Thread"},
                    NameCase{"virtual void SkinUI::CControlUI::SetAttribute(const wchar_t*, const wchar_t*) const",
                             L"SkinUI::CControlUI::SetAttribute"},
                    NameCase{"std::vector<std::pair<int, int> > Foo::Bar(std::map<int, int>) &&", L"Foo::Bar"},
                    NameCase{"void Foo::Run(T) [with T = long int]", L"Foo::Run"},
                    NameCase{"CDownloadInstaller::Start()::<lambda(int, double, const wchar_t*)>",
                             L"CDownloadInstaller::Start::<lambda(int, double, const wchar_t*)>"},
                    NameCase{"bool Foo::operator()(int) const", L"Foo::operator()"}, NameCase{"main", L"main"},
                    NameCase{"", L""}));

TEST(LogRepeats, IdenticalConsecutiveLinesAreWrittenOnceWithACount)
{
    testing_support::StderrCapture capture;
    LOG_LINE(L"before");
    // The 1000 identical lines yield the line once, then a count of the 999 that followed it.
    for (int i = 0; i < 1000; ++i) LOG_LINE(L"IST_CODE_PROGRESS");
    // The same statement with other words is another line; another statement too.
    for (int value : {1, 2, 2}) LOG_LINE(L"value=%d", value);
    LOG_LINE(L"value=%d", 2);
    // Flushes so that nothing the logger still holds back is missing from the capture.
    Utils::FlushLog();
    // Every line keeps the described format; the messages in order:
    const std::regex prefix(
        R"(<P\d{5,}><T\d{5,}><\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}>\(LogRepeats_\w+::TestBody\)<\d{4}>: )");
    std::vector<std::string> messages;
    std::istringstream text(capture.Text());
    for (std::string each; std::getline(text, each);) {
        std::smatch match;
        // match_continuous makes the prefix match from the start of the line. getline splits on
        // the newline, so each line still ends in its carriage return, which is then stripped.
        ASSERT_TRUE(std::regex_search(each, match, prefix, std::regex_constants::match_continuous)) << each;
        ASSERT_TRUE(each.ends_with('\r')) << each;
        const std::string message = match.suffix();
        messages.push_back(message.substr(0, message.size() - 1));
    }
    // The loop's second value=2 becomes 'repeated 1 time', in the singular; the value=2 from the
    // separate statement is written in full.
    EXPECT_THAT(messages, testing::ElementsAre("before", "IST_CODE_PROGRESS", "last message repeated 999 times",
                                               "value=1", "value=2", "last message repeated 1 time", "value=2"));
}
