#pragma once
// An HTTP(S) server on 127.0.0.1 and an ephemeral port, in the test's own process, that
// serves packages in the download server's layout and injects faults:
//
//   /dl/<name>                 302 to the final URL
//   /files/<segment>/<name>    the package: HEAD with its length, GET with byte ranges
//   /loop                      302 to itself, for ever
//
// <segment> is the package's MD5 digest unless the test chooses another. Each GET of a
// package takes the first fault of its queue that applies to it; none serves normally.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace TestSupport {

struct TestCertificates;

enum class FaultKind {
    CloseAfter, // send `bytes` bytes of the body, then close the connection
    StallAfter, // send `bytes` bytes of the body, then nothing until the client gives up
    Status,     // answer with the HTTP status `bytes` (404, 500, ...)
    Overlong,   // answer a range with `bytes` bytes more than it asked for
    Delay,      // answer normally, `bytes` milliseconds late
};

// A page at /page/<name>, for GET and POST.
struct Page {
    int status = 200;
    std::string contentType = "text/html; charset=UTF-8";
    std::vector<std::pair<std::string, std::string>> headers; // Set-Cookie may come twice
    std::string body;
    bool echoRequestBody = false; // the body is the request's
};

// What a page was asked: method, body and headers (names in lower case).
struct SeenRequest {
    std::string method;
    std::string body;
    std::map<std::string, std::string> headers;
};

struct Fault {
    FaultKind kind;
    int64_t bytes = 0;
    // Only a GET whose range starts in [fromOffset, beforeOffset) meets the fault.
    int64_t fromOffset = 0;
    int64_t beforeOffset = INT64_MAX;
    // With a status: the Retry-After header it carries (none when empty).
    std::string retryAfter = {};
};

class LoopbackServer {
public:
    LoopbackServer();                                              // HTTP
    explicit LoopbackServer(const TestCertificates& certificates); // HTTPS
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    int Port() const { return port_; }
    std::string BaseUrl() const;

    // Serves `content` as `name`; returns the redirecting URL (/dl/<name>). `segment`
    // replaces the digest in the final URL ("" puts the file right after the host).
    std::string AddPackage(const std::string& name, std::string content,
                           std::optional<std::string> segment = std::nullopt);
    std::string FinalUrl(const std::string& name) const;
    std::string RedirectLoopUrl() const { return BaseUrl() + "/loop"; }

    void QueueFaults(const std::string& name, std::vector<Fault> faults);
    // Every request for the package (HEAD and GET) announces this length whatever it sends.
    void SetAnnouncedLength(const std::string& name, int64_t length);
    // HEAD requests of the final URL get this status without a length.
    void SetHeadStatus(const std::string& name, int status);

    void SetPage(const std::string& name, Page page);
    std::string PageUrl(const std::string& name) const { return BaseUrl() + "/page/" + name; }
    std::vector<SeenRequest> PageRequests(const std::string& name) const;

    int GetCount(const std::string& name) const;
    // The Range headers of the package's GETs, in order ("" for a GET without one).
    std::vector<std::string> RangeHeaders(const std::string& name) const;

private:
    struct Package {
        std::string content;
        std::string segment;
        std::optional<int64_t> announcedLength;
        int headStatus = 200;
        std::deque<Fault> faults;
        int gets = 0;
        std::vector<std::string> ranges;
    };

    void Install();
    void Run();
    std::shared_ptr<Package> FindPackage(const std::string& name) const;
    void ServePage(const std::string& name, const httplib::Request& req, httplib::Response& res);
    void ServeHead(const std::string& name, httplib::Response& res);
    void ServeGet(const std::string& name, const httplib::Request& req, httplib::Response& res);
    void ServeBody(std::shared_ptr<const Package> package, std::optional<Fault> fault, httplib::Response& res);
    // Waits while the client keeps the connection; false once the server stops.
    bool StallWhileConnected(const std::function<bool()>& connected);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    bool https_ = false;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<std::string, std::shared_ptr<Package>> packages_;
    std::map<std::string, Page> pages_;
    std::map<std::string, std::vector<SeenRequest>> pageRequests_;
};

// Bytes that differ from block to block, made quickly.
std::string MakeContent(size_t size, uint32_t seed = 1);
std::string Md5Hex(const std::string& data);

} // namespace TestSupport
