// The nginx configuration of the README's "Hosting packages", run as written (only the
// listening address and the folder replaced) on a loopback port, and the silent installer
// installing the demo package through it with each of the three downloaders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ScratchFolder.h"
#include "support/SpawnedProgram.h"
#include "utils/Md5.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fenced nginx block of the README's "Hosting packages" section.
std::string DocumentedConfiguration()
{
    const std::string readme = ReadText(fs::path(TESSALY_SOURCE_DIR) / "README.md");
    const size_t section = readme.find("\n## Hosting packages\n");
    if (section == std::string::npos) return {};
    const size_t open = readme.find("```nginx\n", section);
    const size_t close = readme.find("\n```\n", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    // The nine characters of "```nginx\n" are skipped, and the + 1 keeps the newline before the
    // closing fence. If open is npos, the search for close also returns npos, so the check above
    // covers both.
    return readme.substr(open + 9, close - open - 9 + 1);
}

// Replaces the one occurrence of `from`; false when there is not exactly one.
bool ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // A second match at or after at + 1 means the text is ambiguous, so nothing is replaced.
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// Replaces every occurrence; the count of them.
int ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    int count = 0;
    // The search resumes after the inserted text, so a replacement that contains from is never
    // matched again: replacing "/a" by "/a/b" in "/a" gives one count, not an endless loop.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()), ++count)
        text.replace(at, from.size(), to);
    return count;
}

int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reports; the
    // socket is closed so that nginx can bind that port, and 0 means none was found.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A successful connect means something is listening on the port.
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

struct Response {
    long status = 0;
    std::string headers;
    size_t bodyBytes = 0;
};

// One request that follows no redirect.
Response Fetch(const std::string& url, const char* range = nullptr, bool head = false)
{
    Response response;
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOBODY, head ? 1L : 0L);
    if (range) curl_easy_setopt(handle, CURLOPT_RANGE, range);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(
        handle, CURLOPT_HEADERFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<Response*>(out)->headers.append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response);
    curl_easy_setopt(
        handle, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void* out) {
            static_cast<Response*>(out)->bodyBytes += size * count;
            return size * count;
        });
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
    // status stays 0 when the transfer fails.
    if (curl_easy_perform(handle) == CURLE_OK) curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    curl_easy_cleanup(handle);
    return response;
}

} // namespace

TEST(Hosting, TheDocumentedNginxConfigurationServesInstallationsWithEveryDownloader)
{
    const fs::path nginx = "/usr/sbin/nginx";
    // The test is skipped, not failed, where nginx is not installed.
    if (!fs::exists(nginx)) GTEST_SKIP() << "nginx is not installed (scripts/bootstrap installs it)";

    std::string server = DocumentedConfiguration();
    ASSERT_FALSE(server.empty()) << "README.md has no nginx block under \"Hosting packages\"";
    testing_support::ScratchFolder scratch;
    const fs::path root = scratch.Path() / "srv";
    const int port = FreeLoopbackPort();
    // The documented listen line must appear exactly once and becomes a loopback-only listener on
    // the chosen port.
    ASSERT_TRUE(ReplaceOnce(server, "listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";"));
    // The documented root /srv/tessaly must appear at least twice, and every occurrence is moved
    // into the scratch folder.
    ASSERT_GE(ReplaceAll(server, "/srv/tessaly", root.string()), 2);

    // Published as the README says: under its digest, signed, the redirect pointed at it.
    const std::string md5 = Utils::FileMd5Hex(DEMO_PACKAGE);
    // A 32-character hex digest names the package folder.
    ASSERT_EQ(md5.size(), 32u);
    const fs::path package = root / "files" / md5 / "__Package_Tessaly.exe";
    fs::create_directories(package.parent_path());
    fs::copy_file(DEMO_PACKAGE, package);
    // The signature's content only has to exist for the HEAD check below.
    std::ofstream(package.string() + ".minisig") << "untrusted comment: signature from minisign secret key\n";
    // The redirect check below expects /software/406 to answer 302 with the Location this
    // directive names.
    std::ofstream(root / "406.redirect") << "return 302 /files/" << md5 << "/__Package_Tessaly.exe;\n";

    // Everything nginx writes stays in the scratch folder; a root master keeps its workers
    // as root, so that they read the private folder.
    const fs::path conf = scratch.Path() / "nginx.conf";
    std::ofstream(scratch.Path() / "tessaly-packages.conf") << server;
    // "daemon off" keeps nginx in the foreground, so the spawned process is the master that
    // SIGTERM ends.
    std::ofstream(conf) << (::geteuid() == 0 ? "user root;\n" : "") << "worker_processes 1;\ndaemon off;\n"
                        << "pid " << (scratch.Path() / "nginx.pid").string() << ";\n"
                        << "error_log " << (scratch.Path() / "error.log").string() << ";\n"
                        << "events { worker_connections 64; }\nhttp {\n"
                        << "  access_log " << (scratch.Path() / "access.log").string() << ";\n"
                        << "  client_body_temp_path " << (scratch.Path() / "body").string() << ";\n"
                        << "  proxy_temp_path " << (scratch.Path() / "proxy").string() << ";\n"
                        << "  fastcgi_temp_path " << (scratch.Path() / "fastcgi").string() << ";\n"
                        << "  uwsgi_temp_path " << (scratch.Path() / "uwsgi").string() << ";\n"
                        << "  scgi_temp_path " << (scratch.Path() / "scgi").string() << ";\n"
                        << "  include " << (scratch.Path() / "tessaly-packages.conf").string() << ";\n}\n";
    // nginx's master ends its workers on SIGTERM.
    testing_support::SpawnedProgram server_process({nginx.string(), "-p", scratch.Path().string(), "-c", conf.string()},
                                                   {"PATH=/usr/bin:/bin"}, scratch.Path() / "nginx.out", -1, SIGTERM);
    ASSERT_TRUE(server_process.Started());
    bool up = false;
    // Polls every 25 ms for up to 200 attempts, about five seconds, until nginx accepts
    // connections.
    for (int i = 0; i < 200 && !(up = Accepts(port)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // On failure nginx's own output and its error log explain why it did not come up.
    ASSERT_TRUE(up) << ReadText(scratch.Path() / "nginx.out") << ReadText(scratch.Path() / "error.log");

    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string final = "/files/" + md5 + "/__Package_Tessaly.exe";
    const Response redirect = Fetch(base + "/software/406");
    EXPECT_EQ(redirect.status, 302);
    // The CRLFs on both sides make the match cover a whole header line, not a prefix of a longer
    // value.
    EXPECT_THAT(redirect.headers, HasSubstr("\r\nLocation: " + final + "\r\n"));
    EXPECT_THAT(redirect.headers, HasSubstr("\r\nCache-Control: no-cache\r\n"));
    // The range 100-199 is inclusive, so exactly 100 bytes come back with 206.
    const Response range = Fetch(base + final, "100-199");
    EXPECT_EQ(range.status, 206);
    EXPECT_EQ(range.bodyBytes, 100u);
    EXPECT_THAT(range.headers, HasSubstr("\r\nCache-Control: public, max-age=31536000, immutable\r\n"));
    EXPECT_EQ(Fetch(base + final + ".minisig", nullptr, true).status, 200);
    // Within the digest folder only the package and its signature are served; any other name gives
    // 404.
    EXPECT_EQ(Fetch(base + "/files/" + md5 + "/other.exe", nullptr, true).status, 404);

    // Each downloader installs into its own home and runtime folders, so the runs do not share
    // state.
    for (const char* type : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("-downloadtype=") + type);
        const fs::path home = scratch.Path() / (std::string("home") + type);
        const fs::path runtime = scratch.Path() / (std::string("run") + type);
        fs::create_directories(home);
        fs::create_directory(runtime);
        // owner_all sets 0700, the mode a runtime folder is required to have.
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        const fs::path output = scratch.Path() / (std::string("install") + type + ".out");
        testing_support::SpawnedProgram installer(
            // -insnew: a product that another installation on this machine started is
            // waited for rather than refused; this one has no earlier installation to wait on.
            {TESSALY_SETUP_BINARY, "-silent", "-insnew=true", std::string("-downloadtype=") + type,
             "-downloadurl=" + base + "/software/406", "-installdir=" + (home / "Tessaly").string()},
            {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
            output);
        // A nonzero exit prints the installer's output to explain it.
        EXPECT_EQ(installer.Wait(), 0) << ReadText(output);
        EXPECT_THAT(ReadText(output), HasSubstr(" installed in " + (home / "Tessaly").string()));
    }
    // At least one download fetched the package by range, as the 206 in the access log shows.
    EXPECT_THAT(ReadText(scratch.Path() / "access.log"), HasSubstr("\"GET " + final + " HTTP/1.1\" 206 "));
}
