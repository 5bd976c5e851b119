#include "utils/Log.h"

#include <mutex>
#include <new>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/ProcessInfo.h"

namespace Utils {

uint32_t LogProcessId()
{
    return platform::CurrentProcessId();
}

uint32_t LogThreadId()
{
    return platform::CurrentThreadId();
}

namespace {

void Write(const std::wstring& line)
{
    if (auto utf8 = platform::EncodeCodePage(line, 65001)) platform::WriteDebugLine(*utf8);
}

// A chatty child or a loop can log the same line thousands of times a second: each line
// is written once, and its repeats are counted and said in one line, in the same format,
// when another line comes, every few seconds while they go on, and at FlushLog.
class RepeatFolding {
public:
    void Log(std::wstring line, uint64_t nowMs)
    {
        const size_t body = BodyStart(line);
        std::lock_guard lock(mutex_);
        if (repeats_ > 0 || !last_.empty()) {
            if (std::wstring_view(line).substr(body) == std::wstring_view(last_).substr(lastBody_)) {
                ++repeats_;
                lastRepeat_ = std::move(line);
                if (nowMs - writtenMs_ >= kRepeatReportMs) WriteRepeats(nowMs);
                return;
            }
            WriteRepeats(nowMs);
        }
        Write(line);
        last_ = std::move(line);
        lastBody_ = body;
        writtenMs_ = nowMs;
    }
    void Flush(uint64_t nowMs)
    {
        std::lock_guard lock(mutex_);
        WriteRepeats(nowMs);
    }

private:
    static constexpr uint64_t kRepeatReportMs = 5000;

    // Where the line's own text begins: after the process, thread and time fields, which
    // differ between repeats.
    static size_t BodyStart(const std::wstring& line)
    {
        size_t at = 0;
        for (int field = 0; field < 3; ++field) {
            at = line.find(L'>', at);
            if (at == std::wstring::npos) return 0;
            ++at;
        }
        return at;
    }

    // "(tag)<line>: last message repeated N times", with the time and thread of the last
    // repeat.
    void WriteRepeats(uint64_t nowMs)
    {
        if (repeats_ == 0) return;
        const size_t body = BodyStart(lastRepeat_);
        const size_t tagEnd = lastRepeat_.find(L": ", body);
        std::wstring line = lastRepeat_.substr(0, tagEnd == std::wstring::npos ? body : tagEnd + 2);
        line += L"last message repeated " + std::to_wstring(repeats_) + (repeats_ == 1 ? L" time\r\n" : L" times\r\n");
        Write(line);
        repeats_ = 0;
        writtenMs_ = nowMs;
    }

    std::mutex mutex_;
    std::wstring last_; // the last line written
    size_t lastBody_ = 0;
    std::wstring lastRepeat_;
    uint64_t repeats_ = 0;
    uint64_t writtenMs_ = 0;
};

RepeatFolding& Folding()
{
    // The log's one piece of state, usable from the first line to the last: never destroyed,
    // so that a thread still logging while the process exits finds it whole.
    static RepeatFolding* const folding = new RepeatFolding;
    return *folding;
}

} // namespace

void LogPrintf(std::wstring_view lineFormat, std::initializer_list<FormatArg> args)
{
    try {
        Folding().Log(FormatWide(lineFormat, args), platform::MonotonicMs());
    } catch (const std::bad_alloc&) {
        // A line that cannot be built is dropped.
    }
}

void FlushLog()
{
    try {
        Folding().Flush(platform::MonotonicMs());
    } catch (const std::bad_alloc&) {
    }
}

std::wstring MakeLogLineFormat(std::wstring_view messageFormat)
{
    std::wstring format(kLogPrefixFormat);
    format += messageFormat;
    if (!messageFormat.ends_with(L"\r\n")) format += L"\r\n";
    return format;
}

namespace {

// Index just past the bracket group that opens at `open`, or npos.
size_t SkipGroup(std::string_view text, size_t open)
{
    const char opener = text[open];
    const char closer = opener == '(' ? ')' : opener == '<' ? '>' : ']';
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == opener) ++depth;
        else if (text[i] == closer && --depth == 0) return i + 1;
    }
    return std::string_view::npos;
}

} // namespace

std::wstring QualifiedFunctionName(std::string_view pretty)
{
    // Drop a template argument list the compiler appends: "... [with T = int]".
    if (auto with = pretty.find(" [with "); with != std::string_view::npos) pretty = pretty.substr(0, with);

    // The name ends at the first parameter list outside angle brackets; the return type
    // is everything before the last blank at depth 0 ahead of that list.
    size_t i = 0;
    size_t nameStart = 0;
    int angle = 0;
    for (; i < pretty.size(); ++i) {
        const char c = pretty[i];
        if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        else if (c == ' ' && angle == 0) nameStart = i + 1;
        else if (c == '(' && angle == 0) {
            // "operator()" names the call operator itself.
            if (pretty.substr(0, i).ends_with("operator") && i + 1 < pretty.size() && pretty[i + 1] == ')') {
                ++i;
                continue;
            }
            break;
        }
    }
    std::string name(pretty.substr(nameStart, i - nameStart));

    // A lambda or local class continues after the enclosing function's parameters:
    // "Outer::Run(int)::<lambda()>" becomes "Outer::Run::<lambda()>".
    while (i < pretty.size() && pretty[i] == '(') {
        const size_t after = SkipGroup(pretty, i);
        if (after == std::string_view::npos) break;
        size_t rest = after;
        while (rest < pretty.size() && pretty[rest] != ':' && pretty[rest] != '(') ++rest; // qualifiers
        if (!pretty.substr(rest).starts_with("::")) break;
        size_t end = rest + 2;
        int depth = 0;
        while (end < pretty.size()) {
            const char c = pretty[end];
            if (c == '<') ++depth;
            else if (c == '>' && depth > 0) --depth;
            else if (c == '(' && depth == 0) break;
            ++end;
        }
        name.append(pretty.substr(rest, end - rest));
        i = end;
    }
    // The download, install and app layers' namespaces only organise the code: the log
    // names their classes as it always has ("CCurlDownloader::dlThreadFun").
    for (std::string_view layer : {"Download::", "Install::", "App::"}) {
        if (name.starts_with(layer)) {
            name.erase(0, layer.size());
            break;
        }
    }
    return std::wstring(name.begin(), name.end());
}

} // namespace Utils
