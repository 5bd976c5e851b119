#pragma once
// The diagnostic log. Every notable step writes one line:
//
//   <P%05d><T%05d><%04d-%02d-%02d %02d:%02d:%02d.%03d>(%s)<%04d>: message\r\n
//
// with process id, thread id, local time, the qualified name of the logging function
// and the source line. The whole line goes to standard error (and a log file, when one is
// given) in one write. There is no level or switch; any thread may log at any time.
//
//   LOG_LINE(L"error:%d:%s", code, text);   // %s takes a wide string
//   LOG_LINE_AS(L"CInstaller::Parse", L"ExePath: %s", path);

#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "utils/WideFormat.h"

namespace Utils {

// The fixed prefix of every line.
inline constexpr std::wstring_view kLogPrefixFormat = L"<P%05d><T%05d><%04d-%02d-%02d %02d:%02d:%02d.%03d>(%s)<%04d>: ";

// Formats a complete line format (prefix + message + line end) with its arguments and
// writes the line. A line that cannot be built is dropped; nothing reaches the caller. A
// line whose text (all but the process, thread and time) equals the line before is not
// written again: the repeats are counted and said in one line of the same format,
// "last message repeated N times", before the next other line, every 5 s while they go
// on, and at FlushLog.
void LogPrintf(std::wstring_view lineFormat, std::initializer_list<FormatArg> args);

// Writes the count of repeats still held back; at the end of a run.
void FlushLog();

// The line format of one log statement: prefix, message and "\r\n" unless the message
// already ends with it.
std::wstring MakeLogLineFormat(std::wstring_view messageFormat);

// "CurlClient::Start" from the compiler's full function signature
// ("int CurlClient::Start(bool)"): no return type, no parameters, no qualifiers. In a
// lambda it is the enclosing function's name followed by the lambda's designation. The
// namespace of the download, install or app layer is left out.
std::wstring QualifiedFunctionName(std::string_view prettyFunction);

// Ids printed in the prefix: this process and the calling thread.
uint32_t LogProcessId();
uint32_t LogThreadId();

template <typename... Args>
void LogStatement(const std::wstring& tag, int line, std::wstring_view messageFormat, const Args&... args)
{
    // The time is taken before the message is formatted.
    const platform::LocalTime t = platform::NowLocal();
    LogPrintf(MakeLogLineFormat(messageFormat), {LogProcessId(), LogThreadId(), t.year, t.month, t.day, t.hour,
                                                 t.minute, t.second, t.millisecond, tag, line, FormatArg(args)...});
}

} // namespace Utils

// The same, with the tag given: for a line that a function writes through a helper of
// its own, tagged with that function's name.
#define LOG_LINE_AS(tag, ...) ::Utils::LogStatement(::std::wstring(tag), __LINE__, __VA_ARGS__)

#define LOG_LINE(...)                                                                                                  \
    do {                                                                                                               \
        static const ::std::wstring tessalyLogTag_ = ::Utils::QualifiedFunctionName(__PRETTY_FUNCTION__);              \
        ::Utils::LogStatement(tessalyLogTag_, __LINE__, __VA_ARGS__);                                                  \
    } while (0)
