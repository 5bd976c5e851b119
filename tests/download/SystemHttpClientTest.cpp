// The system HTTP client against the loopback server and a real loopback proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "download/SystemHttpClient.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"
#include "download/support/TestCertificates.h"
#include "download/support/TinyProxy.h"

using namespace Download;

using namespace TestSupport;

namespace {

// Each test gets a fresh client, server and folder. The client is reused across Init calls within
// a test.
class SystemHttpClientTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    LoopbackServer server;
    SystemHttpClient client;
};

TEST_F(SystemHttpClientTest, GetIntoMemoryDecodesByCharsetAndParsesHeaders)
{
    Page page;
    // The body is UTF-8 bytes and no content type is set. The client still reports the charset as
    // UTF-8 and decodes the body into wide text.
    page.body = "<html>\xE4\xB8\xAD\xE6\x96\x87</html>";
    page.headers = {{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}};
    server.SetPage("p", page);
    std::vector<double> percents;
    client.Init(Wide(server.PageUrl("p")));
    client.progressFn = [&percents](double percent) { percents.push_back(percent); };
    // The verb is given in lower case here and is accepted, while PUT is refused further down.
    ASSERT_TRUE(client.SendHttpRequest(L"get"));
    EXPECT_EQ(client.statusCode, L"200");
    EXPECT_EQ(client.responseContent, L"<html>中文</html>");
    EXPECT_EQ(client.responseCharset, L"UTF-8");
    // The two Set-Cookie lines are joined into one "name=value;" list, each entry followed by a
    // semicolon.
    EXPECT_EQ(client.responseCookies, L"a=1; b=2;");
    EXPECT_EQ(client.contentLength, page.body.size());
    EXPECT_EQ(client.responseByteCount, page.body.size());
    EXPECT_EQ(client.hostName, L"127.0.0.1");
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100.0);
}

TEST_F(SystemHttpClientTest, AnotherCharsetIsDecodedLeniently)
{
    Page page;
    page.contentType = "text/plain; charset=gbk";
    page.body = "ok \xD6\xD0";
    server.SetPage("p", page);
    client.Init(Wide(server.PageUrl("p")));
    ASSERT_TRUE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(client.responseCharset, L"gbk");
    // Only the ASCII prefix is compared; the gbk bytes that follow only need to decode without
    // failing the request.
    EXPECT_EQ(client.responseContent.substr(0, 3), L"ok ");
}

TEST_F(SystemHttpClientTest, GetIntoAFileAppends)
{
    Page page;
    page.body = "second";
    server.SetPage("p", page);
    const auto file = scratch / "out.bin";
    WriteWholeFile(file, "first,");
    client.Init(Wide(server.PageUrl("p")));
    // With a response file set, the body is appended after the bytes already in the file, and
    // responseContent stays empty.
    client.responseFile = file.wstring();
    ASSERT_TRUE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(ReadWholeFile(file), "first,second");
    EXPECT_TRUE(client.responseContent.empty());
}

TEST_F(SystemHttpClientTest, PostSendsBodyHeadersAndCookies)
{
    Page page;
    page.echoRequestBody = true;
    server.SetPage("p", page);
    client.Init(Wide(server.PageUrl("p")));
    client.dataToSend = "x=1&y=2";
    client.additionalHeaders = L"X-One: 1\r\nX-Two: 2";
    client.requestCookies = L"s=abc";
    ASSERT_TRUE(client.SendHttpRequest(L"POST"));
    const auto seen = server.PageRequests("p");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "x=1&y=2");
    // The server keeps request header names in lower case, so these lookups use lower-case keys.
    EXPECT_EQ(seen[0].headers.at("x-one"), "1");
    EXPECT_EQ(seen[0].headers.at("x-two"), "2");
    EXPECT_EQ(seen[0].headers.at("cookie"), "s=abc");
    EXPECT_EQ(seen[0].headers.at("user-agent"), "SystemHttpClient");
    EXPECT_EQ(client.responseContent, L"x=1&y=2");
}

TEST_F(SystemHttpClientTest, RefusesAnEmptyUrlAndOtherVerbs)
{
    client.Init(L"");
    EXPECT_FALSE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(client.lastError, SystemHttpClient::kErrorNoUrl);
    client.Init(Wide(server.PageUrl("p")));
    EXPECT_FALSE(client.SendHttpRequest(L"PUT"));
    EXPECT_EQ(client.lastError, SystemHttpClient::kErrorBadVerb);
    // Both refusals happen before any request reaches the server.
    EXPECT_TRUE(server.PageRequests("p").empty());
}

TEST_F(SystemHttpClientTest, ATruncatedPageIsTriedThreeTimes)
{
    Page page;
    page.body = "<html><body>half";
    server.SetPage("p", page);
    client.Init(Wide(server.PageUrl("p")));
    // The page stops mid-document. The client asks three times in all and then reports a truncated
    // page.
    EXPECT_FALSE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(client.lastError, SystemHttpClient::kErrorTruncatedPage);
    EXPECT_EQ(server.PageRequests("p").size(), 3u);
}

TEST_F(SystemHttpClientTest, AFailedSendFallsBackToTheSystemProxy)
{
    Page page;
    page.body = "through";
    server.SetPage("p", page);
    TinyProxy proxy(scratch.Path());
    // The user's settings name the loopback proxy; the named proxy refuses.
    setenv("http_proxy", proxy.Url().c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    client.Init(Wide(server.PageUrl("p")));
    // The explicit proxy points at an unused port, so the send through it fails and the client
    // turns to the http_proxy proxy from the environment.
    client.proxy = Wide("http://127.0.0.1:" + std::to_string(UnusedPort()));
    const bool sent = client.SendHttpRequest(L"GET");
    // The variable is cleared before the assertions, so a failed check cannot leave the proxy set
    // for tests that run later in the process.
    unsetenv("http_proxy");
    ASSERT_TRUE(sent);
    EXPECT_EQ(client.responseContent, L"through");
    const auto seen = server.PageRequests("p");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].headers.count("via"), 0u); // it came through the proxy
}

TEST_F(SystemHttpClientTest, CertificatesAreVerifiedUnlessTurnedOff)
{
    const TestCertificates certificates = TestCertificates::Create(scratch.Path());
    LoopbackServer https(certificates);
    Page page;
    page.body = "secret";
    https.SetPage("p", page);
    client.Init(Wide(https.PageUrl("p")));
    // Without the test CA the handshake fails, and no request for the page reaches the server.
    EXPECT_FALSE(client.SendHttpRequest(L"GET"));
    EXPECT_TRUE(https.PageRequests("p").empty());

    client.Init(Wide(https.PageUrl("p")));
    client.caFile = certificates.caFile.wstring();
    EXPECT_TRUE(client.SendHttpRequest(L"GET"));

    client.Init(Wide(https.PageUrl("p")));
    // Turning verification off also lets the request through, and the body is read normally.
    client.requireValidSsl = false;
    EXPECT_TRUE(client.SendHttpRequest(L"GET"));
    EXPECT_EQ(client.responseContent, L"secret");
}

} // namespace
