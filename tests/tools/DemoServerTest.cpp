// The demo server as a client sees it: requests written byte for byte on a socket, so that
// paths reach it exactly as an attacker would write them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <random>

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"
#include "tools/ToolProcess.h"

namespace {

using ToolTests::ToolProcess;

// status stays 0 when the connection fails or the reply has no end of headers.
struct Reply {
    int status = 0;
    std::string head;
    std::string body;
};

int Connect(int port)
{
    // SOCK_CLOEXEC keeps the socket out of any process started while it is open.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connection: close makes the server end the connection after one reply, so reading until end of
// file yields exactly that reply.
Reply Ask(int port, const std::string& method, const std::string& target, const std::string& extraHeaders = "")
{
    Reply reply;
    const int fd = Connect(port);
    if (fd < 0) return reply;
    const std::string request =
        method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    platform::WriteAll(fd, request.data(), request.size());
    std::string all;
    char buffer[65536];
    // Reads until ReadSome returns 0 at end of file or a negative value on error.
    for (long n; (n = platform::ReadSome(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    const size_t split = all.find("\r\n\r\n");
    if (split == std::string::npos || all.size() < 12) return reply;
    // The status sits after "HTTP/1.1 ": in "HTTP/1.1 206 Partial Content" offset 9, length 3
    // gives "206".
    reply.status = std::stoi(all.substr(9, 3));
    // head excludes the blank line, and body starts after its four bytes.
    reply.head = all.substr(0, split);
    reply.body = all.substr(split + 4);
    return reply;
}

std::string Content(size_t size)
{
    std::string content(size, '\0');
    // The fixed seed makes the bytes the same in every run, so the expected content can be rebuilt
    // at will.
    std::mt19937 random(7);
    for (auto& c : content) c = static_cast<char>(random());
    return content;
}

class DemoServerTest : public testing::Test {
protected:
    void Start(std::vector<std::string> extra = {})
    {
        // The file is written from content_ on each Start, so a test that changes content_ must do
        // so before calling Start.
        package_ = scratch_.WriteFile("package.bin", content_);
        std::vector<std::string> argv = {DEMO_SERVER, "--package", package_.string(), "--port", "0", "--rate", "0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        server_.emplace(argv);
        const auto first = server_->ReadLine();
        ASSERT_TRUE(first);
        // "demo-server: http://127.0.0.1:PORT/software/406 -> /files/<md5>/__Package_Tessaly.exe (...)"
        const size_t colon = first->find("127.0.0.1:");
        ASSERT_NE(colon, std::string::npos) << *first;
        port_ = std::stoi(first->substr(colon + 10));
        const size_t files = first->find("/files/");
        // The package path runs from "/files/" up to the next space on the announcement line.
        packagePath_ = first->substr(files, first->find(' ', files) - files);
    }

    testing_support::ScratchFolder scratch_;
    std::string content_ = Content(300000);
    std::filesystem::path package_;
    std::optional<ToolProcess> server_;
    int port_ = 0;
    std::string packagePath_;
};

TEST_F(DemoServerTest, RedirectsToThePackageUnderItsDigestAndServesHeadAndRanges)
{
    Start();
    // The digest fills the gap between "/files/" and "/__Package_Tessaly.exe" with 32 hex
    // characters.
    EXPECT_EQ(packagePath_.size(), std::string("/files//__Package_Tessaly.exe").size() + 32);

    const Reply redirect = Ask(port_, "GET", "/software/406");
    EXPECT_EQ(redirect.status, 302);
    EXPECT_NE(redirect.head.find("Location: " + packagePath_), std::string::npos) << redirect.head;

    const Reply head = Ask(port_, "HEAD", packagePath_);
    EXPECT_EQ(head.status, 200);
    EXPECT_NE(head.head.find("Content-Length: 300000"), std::string::npos) << head.head;
    EXPECT_NE(head.head.find("Last-Modified: "), std::string::npos);
    EXPECT_TRUE(head.body.empty());

    const Reply whole = Ask(port_, "GET", packagePath_);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, content_);

    // Suffix and open-ended forms resolve against the 300000 bytes: "-10" is 299990..299999,
    // "299000-" is the last 1000, and an end past the file is cut to it, leaving one byte from
    // 299999.
    const struct {
        std::string range;
        size_t from;
        size_t length;
    } ranges[] = {{"bytes=0-0", 0, 1},
                  {"bytes=1000-1999", 1000, 1000},
                  {"bytes=299000-", 299000, 1000},
                  {"bytes=-10", 299990, 10},
                  {"bytes=299999-400000", 299999, 1}};
    for (const auto& r : ranges) {
        const Reply part = Ask(port_, "GET", packagePath_, "Range: " + r.range + "\r\n");
        EXPECT_EQ(part.status, 206) << r.range;
        EXPECT_EQ(part.body, content_.substr(r.from, r.length)) << r.range;
    }
}

TEST_F(DemoServerTest, RefusesUnsatisfiableRangesAndEverythingOutsideItsFile)
{
    Start();
    const Reply past = Ask(port_, "GET", packagePath_, "Range: bytes=300000-300010\r\n");
    EXPECT_EQ(past.status, 416);
    EXPECT_NE(past.head.find("Content-Range: bytes */300000"), std::string::npos) << past.head;
    EXPECT_TRUE(past.body.empty());

    // Several ranges at once: the whole file is a correct answer.
    const Reply several = Ask(port_, "GET", packagePath_, "Range: bytes=0-9,20-29\r\n");
    EXPECT_EQ(several.status, 200);

    // "/files/" is seven characters, so the digest is the next 32.
    const std::string digest = packagePath_.substr(7, 32);
    // Each target names package.bin or the package by a route other than the exact published path:
    // dot segments, percent-encoded slashes, dots and backslashes, names at the root, a wrong
    // digest, or dot segments after the redirect path.
    const std::string outside[] = {
        "/files/" + digest + "/../" + digest + "/__Package_Tessaly.exe",
        "/files/" + digest + "%2F__Package_Tessaly.exe",
        "/files/" + digest + "/%2E%2E/%2E%2E/etc/passwd",
        "/files/%2e%2e%2fpackage.bin",
        "/files/" + digest + "%5C__Package_Tessaly.exe",
        "/../package.bin",
        "/package.bin",
        "/files/00000000000000000000000000000000/__Package_Tessaly.exe",
        "/software/406/../../package.bin",
    };
    for (const auto& target : outside) {
        // HEAD must refuse as well as GET, so neither method serves the file.
        EXPECT_EQ(Ask(port_, "GET", target).status, 404) << target;
        EXPECT_EQ(Ask(port_, "HEAD", target).status, 404) << target;
    }
}

TEST_F(DemoServerTest, CutsBodiesWhereToldAndResumesFromThere)
{
    // With a cut every 100000 bytes, a 200 reply ends after 100000 bytes, and the rest can be
    // fetched by range.
    Start({"--cut-every", "100000"});
    const Reply cut = Ask(port_, "GET", packagePath_);
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body, content_.substr(0, 100000));
    const Reply rest = Ask(port_, "GET", packagePath_, "Range: bytes=250000-\r\n");
    // From 250000 only 50000 bytes remain, fewer than the cut, so this reply carries the whole
    // tail.
    EXPECT_EQ(rest.body, content_.substr(250000));
}

TEST_F(DemoServerTest, SurvivesClientsThatLeaveMidBodyAndAHundredAtOnce)
{
    // 4 << 20 is 4194304 bytes, set before Start writes the file.
    content_ = Content(4 << 20);
    Start();
    for (int i = 0; i < 5; ++i) {
        const int fd = Connect(port_);
        // Without Connection: close, each of these five clients reads at most 1000 bytes and then
        // closes in the middle of the body.
        const std::string request = "GET " + packagePath_ + " HTTP/1.1\r\nHost: x\r\n\r\n";
        platform::WriteAll(fd, request.data(), request.size());
        char buffer[1000];
        platform::ReadSome(fd, buffer, sizeof buffer);
        ::close(fd);
    }
    std::vector<std::future<bool>> clients;
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::async(std::launch::async, [this, i] {
            // Slices of 40000 bytes: the last starts at 3960000 and ends at 3999999, inside the
            // 4194304 bytes.
            const size_t from = static_cast<size_t>(i) * 40000;
            const Reply part =
                Ask(port_, "GET", packagePath_,
                    "Range: bytes=" + std::to_string(from) + "-" + std::to_string(from + 39999) + "\r\n");
            return part.status == 206 && part.body == content_.substr(from, 40000);
        }));
    }
    int good = 0;
    for (auto& client : clients) good += client.get() ? 1 : 0;
    EXPECT_EQ(good, 100);
    // A final HEAD checks that the server still answers after all of the above.
    EXPECT_EQ(Ask(port_, "HEAD", packagePath_).status, 200);
}

TEST(DemoServerOptions, RefusesAMissingPackageAndBadNumbers)
{
    // Refused: no package at all, a package that does not exist, a port above 65535, a rate that
    // is not a number, and --cut-every with no value.
    const std::vector<std::vector<std::string>> refused = {
        {DEMO_SERVER},
        {DEMO_SERVER, "--package", "/nonexistent/package"},
        {DEMO_SERVER, "--package", "/dev/null", "--port", "70000"},
        {DEMO_SERVER, "--package", "/dev/null", "--rate", "fast"},
        {DEMO_SERVER, "--package", "/dev/null", "--cut-every"},
    };
    for (const auto& argv : refused) {
        ToolProcess server(argv);
        // A refused start prints no announcement line and exits with a nonzero code; argv.back()
        // names the failing case.
        EXPECT_TRUE(server.ReadAll().empty());
        EXPECT_NE(server.Wait(), 0) << argv.back();
    }
}

} // namespace

TEST_F(DemoServerTest, ServesTheSignatureBesideThePackageOnlyWhenThereIsOne)
{
    Start();
    // Before any signature file exists, the .minisig path beside the package is not found.
    EXPECT_EQ(Ask(port_, "GET", packagePath_ + ".minisig").status, 404);
    // Destroying the ToolProcess kills and reaps the first server before the next one starts.
    server_.reset();

    const std::string signature = "untrusted comment: signature\nRUQ...\ntrusted comment: product=Tessaly\nAAA...\n";
    // The signature is picked up from beside package.bin under its name plus ".minisig", and only
    // at the next Start.
    scratch_.WriteFile("package.bin.minisig", signature);
    Start();
    const Reply reply = Ask(port_, "GET", packagePath_ + ".minisig");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, signature);
    // The signature is served only beside the package's file path, never beside the redirect path.
    EXPECT_EQ(Ask(port_, "GET", "/software/406.minisig").status, 404);
}
