// Response header patterns: the pattern syntax, distinct captures, the header fields,
// and header blocks that are large or malformed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/HeaderPattern.h"
#include "download/ResponseHeaders.h"

using namespace Download;

namespace {

TEST(RegexFindAllTest, PatternSyntax)
{
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
        std::vector<std::wstring> results;
    };
    const std::vector<Case> cases = {
        // Case is ignored in matching and kept in the capture; equal captures count once.
        {L"charset={[a-z0-9\\-_]+}", L"Content-Type: text/html; CHARSET=UTF-8\r\n", {L"UTF-8"}},
        {L"x={[0-9]+}", L"x=1 X=2 x=1 x=3", {L"1", L"2", L"3"}},
        {L"v={[a-z]+}", L"v=Ab v=aB v=c", {L"Ab", L"c"}},
        // "\b" is one blank, "\n" any line end; "+?" is lazy.
        {L"a:\\b{[0-9]+}", L"a: 1\na:\t2\na:  3", {L"1", L"2"}},
        {L"k:{.+?}\\n", L"k:one\r\nk:two\nk:three\rk:four", {L"one", L"two", L"three"}},
        // Parentheses group without capturing.
        {L"Location: {(http|https):.+?\\n}", L"location: HTTPS://h/x\r\n", {L"HTTPS://h/x\r\n"}},
        // Nothing found is still a success.
        {L"none={[0-9]+}", L"nothing here", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << std::string(c.pattern, c.pattern + wcslen(c.pattern)));
        std::vector<std::wstring> results{L"stale"};
        EXPECT_TRUE(RegexFindAll(c.pattern, c.text, results));
        EXPECT_EQ(results, c.results);
    }
}

TEST(RegexFindAllTest, RefusesEmptyInputsAndBadPatterns)
{
    std::vector<std::wstring> results{L"stale"};
    EXPECT_FALSE(RegexFindAll(L"", L"text", results));
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(RegexFindAll(L"a{[0-9]+", L"text", results));
    EXPECT_FALSE(RegexFindAll(L"x", L"", results));
}

TEST(TrimCharsTest, RemovesTheSetAtBothEnds)
{
    EXPECT_EQ(TrimChars(L"  a b  ", L" "), L"a b");
    EXPECT_EQ(TrimChars(L";;a;", L"; "), L"a");
    EXPECT_EQ(TrimChars(L"   ", L" "), L"");
    EXPECT_EQ(TrimChars(L"abc", L""), L"abc");
}

TEST(ResponseHeaderTest, ReadsTheFields)
{
    const std::wstring header = L"HTTP/1.1 302 Found\r\n"
                                L"Content-Type: text/html; charset=gbk\r\n"
                                L"Content-Length: 1234\r\n"
                                L"Location: http://example.test/next\r\n"
                                L"Set-Cookie: a=1\r\n"
                                L"set-cookie:  b=2\r\n"
                                L"Set-Cookie: A=1\r\n"
                                L"\r\n";
    ResponseHeaderFields fields;
    ParseResponseHeader(header, false, fields);
    EXPECT_EQ(fields.charset, L"gbk");
    EXPECT_EQ(fields.contentLength, 1234u);
    EXPECT_EQ(fields.location, L"http://example.test/next\r\n");
    EXPECT_EQ(fields.cookies, L"a=1; b=2;");

    ResponseHeaderFields forced;
    forced.charset = L"utf-8";
    ParseResponseHeader(header, true, forced);
    EXPECT_EQ(forced.charset, L"utf-8");
}

TEST(ResponseHeaderTest, MalformedAndHugeBlocks)
{
    ResponseHeaderFields fields;
    // A length that does not fit, a cookie line without its line end, a long charset.
    const std::wstring charset(200, L'x');
    ParseResponseHeader(L"Content-Length: 99999999999999999999999\r\ncharset=" + charset + L"\r\nSet-Cookie: c=3",
                        false, fields);
    EXPECT_EQ(fields.contentLength, 0u);
    EXPECT_EQ(fields.charset, charset);
    EXPECT_EQ(fields.cookies, L"");

    // A megabyte of header: one endless cookie line, then many short ones.
    std::wstring huge = L"Set-Cookie: " + std::wstring(1 << 20, L'v');
    for (int i = 0; i < 20000; ++i) huge += L"Set-Cookie: k" + std::to_wstring(i % 3) + L"=1\r\n";
    ResponseHeaderFields big;
    ParseResponseHeader(huge, false, big);
    EXPECT_NE(big.cookies.find(L"k0=1; k1=1; k2=1;"), std::wstring::npos);
}

} // namespace
