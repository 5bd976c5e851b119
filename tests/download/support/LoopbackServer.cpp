#include "download/support/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <random>
#include <stdexcept>

#include "download/support/TestCertificates.h"
#include "utils/Md5Stream.h"

namespace TestSupport {
namespace {

// Bodies are written in pieces of at most this size, so a byte budget can end a body part-way
// through.
constexpr size_t kWriteBlock = 64 * 1024;
// Bounds a StallAfter fault even when the client never disconnects.
constexpr auto kLongestStall = std::chrono::seconds(20);
const char* const kPackageType = "application/octet-stream";

} // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>())
{
    Install();
}

// The key and certificate come from the TestCertificates passed in, so they must be built before
// this server.
LoopbackServer::LoopbackServer(const TestCertificates& certificates)
    : server_(std::make_unique<httplib::SSLServer>(certificates.serverCertificate.get(), certificates.serverKey.get())),
      https_(true)
{
    Install();
}

// Sets stopped_ and wakes any handler stalled in StallWhileConnected before stopping the server,
// so joining the listener thread does not wait out a stall.
LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::BaseUrl() const
{
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::Install()
{
    if (!server_->is_valid()) throw std::runtime_error("the test server cannot start");
    // Idle keep-alive connections are dropped after one second.
    server_->set_keep_alive_timeout(1);
    auto redirect = [this](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(FinalUrl(req.matches[1]), 302);
    };
    auto page = [this](const httplib::Request& req, httplib::Response& res) { ServePage(req.matches[1], req, res); };
    // Page requests are logged whether or not a page is set (see ServePage).
    server_->Get("/page/(.+)", page);
    server_->Post("/page/(.+)", page);
    // HEAD requests reach the GET handlers too.
    server_->Get("/dl/(.+)", redirect);
    // "/loop" also fits the package pattern below, with "loop" as the name, so it stays registered
    // ahead of it.
    server_->Get("/loop",
                 [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(RedirectLoopUrl(), 302); });
    // Matches "/<name>" and "/files/<segment>/<name>" alike; for "/files/x/missing.bin" the name
    // is "missing.bin", and the segment is never compared.
    server_->Get("/(?:files/[^/]*/)?([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "HEAD") ServeHead(req.matches[1], res);
        else ServeGet(req.matches[1], req, res);
    });

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server cannot bind");
    // Waiting until the server reports it is running keeps a test's first request from reaching a
    // port that is not yet listening.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A second call with the same name replaces the package, along with its fault queue, GET count and
// recorded ranges.
std::string LoopbackServer::AddPackage(const std::string& name, std::string content, std::optional<std::string> segment)
{
    auto package = std::make_shared<Package>();
    package->segment = segment.value_or(Md5Hex(content));
    package->content = std::move(content);
    std::lock_guard lock(mutex_);
    packages_[name] = package;
    return BaseUrl() + "/dl/" + name;
}

std::string LoopbackServer::FinalUrl(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto found = packages_.find(name);
    const std::string segment = found == packages_.end() ? "missing" : found->second->segment;
    // For a package with segment "abc": BaseUrl()/files/abc/pkg.bin; with an empty segment:
    // BaseUrl()/pkg.bin; an unknown name gives BaseUrl()/files/missing/<name>, which the package
    // route then answers with 404.
    return BaseUrl() + (segment.empty() ? "" : "/files/" + segment) + "/" + name;
}

void LoopbackServer::QueueFaults(const std::string& name, std::vector<Fault> faults)
{
    std::lock_guard lock(mutex_);
    // at() throws std::out_of_range for a name that has no package; faults are appended behind any
    // already queued.
    auto& queue = packages_.at(name)->faults;
    queue.insert(queue.end(), faults.begin(), faults.end());
}

void LoopbackServer::SetAnnouncedLength(const std::string& name, int64_t length)
{
    std::lock_guard lock(mutex_);
    packages_.at(name)->announcedLength = length;
}

void LoopbackServer::SetHeadStatus(const std::string& name, int status)
{
    std::lock_guard lock(mutex_);
    packages_.at(name)->headStatus = status;
}

void LoopbackServer::SetPage(const std::string& name, Page page)
{
    std::lock_guard lock(mutex_);
    pages_[name] = std::move(page);
}

std::vector<SeenRequest> LoopbackServer::PageRequests(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto found = pageRequests_.find(name);
    return found == pageRequests_.end() ? std::vector<SeenRequest>() : found->second;
}

void LoopbackServer::ServePage(const std::string& name, const httplib::Request& req, httplib::Response& res)
{
    Page page;
    {
        std::lock_guard lock(mutex_);
        // Header names are lowered, and a name sent twice keeps its last value.
        SeenRequest seen{req.method, req.body, {}};
        for (const auto& [key, value] : req.headers) {
            std::string lower = key;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            seen.headers[lower] = value;
        }
        pageRequests_[name].push_back(std::move(seen));
        const auto found = pages_.find(name);
        if (found == pages_.end()) {
            res.status = 404;
            return;
        }
        // The page is copied so the response is built after the lock is released.
        page = found->second;
    }
    res.status = page.status;
    for (const auto& [key, value] : page.headers) res.set_header(key.c_str(), value);
    res.set_content(page.echoRequestBody ? req.body : page.body, page.contentType.c_str());
}

// Counts GETs only, since HEAD requests go to ServeHead and are not counted; throws for an unknown
// name.
int LoopbackServer::GetCount(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return packages_.at(name)->gets;
}

std::vector<std::string> LoopbackServer::RangeHeaders(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return packages_.at(name)->ranges;
}

std::shared_ptr<LoopbackServer::Package> LoopbackServer::FindPackage(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto found = packages_.find(name);
    return found == packages_.end() ? nullptr : found->second;
}

void LoopbackServer::ServeHead(const std::string& name, httplib::Response& res)
{
    const std::shared_ptr<Package> package = FindPackage(name);
    if (!package) {
        res.status = 404;
        return;
    }
    // Any status other than 200 is sent without a body or length.
    if (package->headStatus != 200) {
        res.status = package->headStatus;
        return;
    }
    // The same body setup as a GET, so a HEAD announces the same Content-Length, including one set
    // by SetAnnouncedLength.
    ServeBody(package, std::nullopt, res);
}

void LoopbackServer::ServeGet(const std::string& name, const httplib::Request& req, httplib::Response& res)
{
    const std::shared_ptr<Package> package = FindPackage(name);
    if (!package) {
        res.status = 404;
        return;
    }
    std::optional<Fault> fault;
    int64_t delayMs = 0;
    {
        std::lock_guard lock(mutex_);
        ++package->gets;
        package->ranges.push_back(req.get_header_value("Range"));
        // A GET without a Range header counts as starting at offset 0.
        const int64_t rangeStart = req.ranges.empty() ? 0 : req.ranges.front().first;
        // Only the first queued fault whose window holds the range start is taken; e.g. one with
        // fromOffset 1048576 is passed over by a GET from 0 and kept for a later GET from 1 MiB.
        const auto applies = std::find_if(package->faults.begin(), package->faults.end(), [rangeStart](const Fault& f) {
            return rangeStart >= f.fromOffset && rangeStart < f.beforeOffset;
        });
        // A fault is used once: it is erased whichever kind it is.
        if (applies != package->faults.end()) {
            // A delay only holds the answer back; the request is then served as usual.
            if (applies->kind == FaultKind::Delay) delayMs = applies->bytes;
            else fault = *applies;
            package->faults.erase(applies);
        }
    }
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // Status faults skip the body entirely; Retry-After is only set when the fault carries text.
    if (fault && fault->kind == FaultKind::Status) {
        res.status = static_cast<int>(fault->bytes); // no body, so that no range applies to it
        if (!fault->retryAfter.empty()) res.set_header("Retry-After", fault->retryAfter);
        return;
    }
    if (fault && fault->kind == FaultKind::Overlong && req.ranges.size() == 1) {
        // Chunked, so that the library does not cut the body to the range.
        const auto [first, last] = req.ranges.front();
        const int64_t size = static_cast<int64_t>(package->content.size());
        // E.g. with 1000 bytes, Range bytes=0-499 and bytes 100: Content-Range says 0-499/1000 but
        // 600 bytes are sent; an open range ("500-") ends at 999.
        const int64_t from = std::clamp<int64_t>(first, 0, size);
        const int64_t to = std::min<int64_t>(last < 0 ? size - 1 : last, size - 1);
        const int64_t extra = fault->bytes;
        res.status = 206;
        res.set_header("Content-Range",
                       "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size));
        res.set_chunked_content_provider(kPackageType, [package, from, to, extra](size_t, httplib::DataSink& sink) {
            const std::string& content = package->content;
            // Extra bytes stop at the end of the content, so a range already reaching the end gets
            // none.
            const int64_t until = std::min<int64_t>(to + 1 + extra, static_cast<int64_t>(content.size()));
            for (int64_t at = from; at < until; at += kWriteBlock)
                if (!sink.write(content.data() + at, static_cast<size_t>(std::min<int64_t>(kWriteBlock, until - at))))
                    return false;
            sink.done();
            return true;
        });
        return;
    }
    ServeBody(package, fault, res);
}

void LoopbackServer::ServeBody(std::shared_ptr<const Package> package, std::optional<Fault> fault,
                               httplib::Response& res)
{
    const auto length =
        static_cast<size_t>(package->announcedLength.value_or(static_cast<int64_t>(package->content.size())));
    // Only CloseAfter and StallAfter spend a byte budget; with no fault or another kind it is
    // effectively unlimited.
    const bool shortened = fault && (fault->kind == FaultKind::CloseAfter || fault->kind == FaultKind::StallAfter);
    int64_t budget = shortened ? fault->bytes : INT64_MAX;
    const bool stall = fault && fault->kind == FaultKind::StallAfter;
    // A zero length arises from empty content or an announced length of 0.
    if (length == 0) {
        // The library answers a provider of no bytes with a body that never ends.
        res.set_content("", kPackageType);
        return;
    }
    // The lambda is mutable, so the budget carries over between calls for the same response; a
    // false return ends the response before its announced length.
    res.set_content_provider(
        length, kPackageType,
        [this, package, budget, stall](size_t offset, size_t count, httplib::DataSink& sink) mutable {
            const std::string& content = package->content;
            // Writes what the content holds of the requested bytes; closing the
            // connection when it runs out (or the fault's budget does) shortens the body.
            const size_t until = std::min(offset + count, content.size());
            for (size_t at = offset; at < until;) {
                // The budget caps each write; e.g. CloseAfter 5000 on a 2 MiB body writes 5000
                // bytes in the first call, then n becomes 0.
                const size_t n = std::min({kWriteBlock, until - at, static_cast<size_t>(budget)});
                if (n == 0) break;
                // A failed write means the client has gone, so the response is abandoned.
                if (!sink.write(content.data() + at, n)) return false;
                budget -= static_cast<int64_t>(n);
                at += n;
            }
            // The return value is ignored; after the stall the function returns false in any case,
            // since stall is true.
            if (stall) StallWhileConnected([&sink] { return sink.is_writable(); });
            // True only when every requested byte was sent within budget; an announced length
            // beyond the content makes until fall short, so the body ends early.
            return !stall && budget > 0 && until == offset + count;
        });
}

bool LoopbackServer::StallWhileConnected(const std::function<bool()>& connected)
{
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + kLongestStall;
    // Waits in 50 ms steps and rechecks the connection each time; the destructor's notify ends the
    // wait at once.
    while (!stopped_ && connected() && std::chrono::steady_clock::now() < deadline)
        stopping_.wait_for(lock, std::chrono::milliseconds(50));
    return !stopped_;
}

// The same size and seed always give the same bytes, so tests can rebuild expected content.
std::string MakeContent(size_t size, uint32_t seed)
{
    std::string content(size, '\0');
    std::mt19937 random(seed);
    // One generator draw fills each whole 4-byte word in host byte order; e.g. for size 10 words
    // go at 0 and 4.
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint32_t word = random();
        std::memcpy(content.data() + i, &word, 4);
    }
    // The tail is filled one draw per byte; for size 10 that is bytes 8 and 9.
    for (size_t i = size & ~size_t{3}; i < size; ++i) content[i] = static_cast<char>(random());
    return content;
}

// Returns Utils::Md5Stream's hex digest of the data, the form AddPackage uses as the default
// segment.
std::string Md5Hex(const std::string& data)
{
    Utils::Md5Stream digest;
    digest.Update(data.data(), data.size());
    return digest.HexDigest();
}

} // namespace TestSupport
