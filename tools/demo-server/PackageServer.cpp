/*
 * Wraps an httplib server around one PackageFile. The constructor sets up a pool of workers, one
 * GET handler for every path and a logger; callers then use Bind, then Run, and Stop from another
 * thread. Handle routes by the raw path. ServePackage answers with a content provider that reads,
 * cuts and paces the body for each connection, and it records how the body ended in a thread-local
 * that LogRequest reads afterwards on the same thread.
 */
#include "PackageServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace DemoServer {
namespace {

// Each loop step reads and writes at most this much before it checks the cut and paces, so pacing
// works in 64 KiB steps.
constexpr size_t kWriteBlock = 64 * 1024;
// Enough workers that a hundred slow clients at once are all being served, not queued.
constexpr size_t kWorkers = 128;
const char* const kPackageType = "application/octet-stream";

// What happened to the body of the response being written on this thread; read by the
// logger, which runs on the same thread right after the body.
struct BodyOutcome {
    // sent counts body bytes across every provider call of one response. ending stays empty unless
    // the body stopped early.
    int64_t sent = 0;
    const char* ending = "";
};
// thread_local because workers serve responses concurrently. Handle resets it at the start of each
// request.
thread_local BodyOutcome bodyOutcome;

int64_t NowNs()
{
    // Uses the steady clock, so wall-clock changes do not disturb pacing.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The request target without its query: the path exactly as the client wrote it.
std::string RawPath(const httplib::Request& req)
{
    // Without a '?', find returns npos and substr keeps the whole target. The path is compared
    // undecoded, so a percent-encoded form of a valid path gets 404.
    return req.target.substr(0, req.target.find('?'));
}

} // namespace

PackageServer::PackageServer(const ServerOptions& options, PackageFile package, std::FILE* log,
                             std::optional<std::string> signature)
    : options_(options),
      package_(std::move(package)),
      signature_(std::move(signature)),
      log_(log),
      server_(std::make_unique<httplib::Server>())
{
    // Replaces the default queue so that up to kWorkers connections are served at once.
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_->set_keep_alive_timeout(5);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    // HEAD requests reach the GET handler.
    server_->Get(".*", handler);
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) { LogRequest(req, res); });
}

PackageServer::~PackageServer() = default;

std::string PackageServer::PackagePath() const
{
    // For example "/files/<hex digest>/__Package_Tessaly.exe". The digest was fixed when the file
    // was opened.
    return "/files/" + package_.Md5() + "/" + kPackageName;
}

bool PackageServer::Bind(std::string& error)
{
    // With port 0 the library picks a free port and returns it, or a non-positive value on
    // failure. Otherwise port_ stays -1 unless the bind succeeds.
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.bindAddress.c_str());
    } else if (server_->bind_to_port(options_.bindAddress.c_str(), options_.port)) {
        port_ = options_.port;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + options_.bindAddress + ":" + std::to_string(options_.port) +
                " (is another server using the port?)";
        return false;
    }
    return true;
}

void PackageServer::Run()
{
    server_->listen_after_bind();
}

void PackageServer::Stop()
{
    // Set before the listener stops, so that bodies still being paced see it within one 50 ms
    // sleep and give up.
    stopping_ = true;
    server_->stop();
}

void PackageServer::Handle(const httplib::Request& req, httplib::Response& res)
{
    // Reset on every request because a worker thread, and with it this outcome, serves many
    // requests, including several on one kept-alive connection.
    bodyOutcome = BodyOutcome{};
    const std::string path = RawPath(req);
    if (path == kDownloadPath) {
        res.set_redirect(PackagePath(), 302);
    } else if (path == PackagePath()) {
        ServePackage(req, res);
    } else if (signature_ && path == PackagePath() + ".minisig") {
        res.set_content(*signature_, "text/plain");
    } else {
        res.status = 404;
    }
}

void PackageServer::ServePackage(const httplib::Request& req, httplib::Response& res)
{
    const int64_t length = package_.Length();
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Last-Modified", package_.LastModified());
    // More than one range gets the whole file with status 200 instead of a multipart answer.
    const bool wholeFile = req.ranges.size() > 1;
    if (wholeFile) {
        // One range at a time is all the installer asks for; the whole file is a valid
        // answer to any other range request. Chunked, or the library would cut it to the
        // ranges anyway.
        res.status = 200;
    } else if (req.ranges.size() == 1) {
        const auto [first, last] = req.ranges.front();
        // A suffix range (-N) has first == -1; any other range must start inside the file.
        const bool satisfiable = first < 0 ? last > 0 && length > 0 : first < length && (last < 0 || last >= first);
        if (!satisfiable) {
            res.status = 416;
            // The 416 response names the full length and carries no body.
            res.set_header("Content-Range", "bytes */" + std::to_string(length));
            return;
        }
    }
    const int64_t startedNs = NowNs();
    auto provider = [this, startedNs](size_t offset, size_t count, httplib::DataSink& sink) {
        std::string block(kWriteBlock, '\0');
        const auto end = static_cast<int64_t>(offset + count);
        for (auto at = static_cast<int64_t>(offset); at < end;) {
            int64_t n = std::min<int64_t>(static_cast<int64_t>(kWriteBlock), end - at);
            // The cut counts bytes of the whole response, not of one call. With a cut of 100000,
            // the first block sends 65536 and the second is trimmed to 34464, and then the body
            // stops.
            const bool cutting = options_.cutEvery > 0 && bodyOutcome.sent + n >= options_.cutEvery;
            if (cutting) n = options_.cutEvery - bodyOutcome.sent;
            // When the cut is already reached, n is 0 and nothing is read; the cut check below
            // then ends the body.
            const long got = n > 0 ? package_.ReadAt(at, block.data(), static_cast<size_t>(n)) : 0;
            // A read of 0 while bytes are still expected means the file is shorter than it was at
            // startup, and it ends the body like a read error.
            if (got < 0 || (got == 0 && n > 0)) {
                bodyOutcome.ending = "file unreadable";
                return false;
            }
            // Only what was read is written. A short pread therefore advances `at` by less than n,
            // and the loop reads the rest.
            if (got > 0 && !sink.write(block.data(), static_cast<size_t>(got))) {
                bodyOutcome.ending = "client gone";
                return false;
            }
            bodyOutcome.sent += got;
            at += got;
            // Returning false abandons the body, so the client gets fewer bytes than the
            // response's length promised.
            if (cutting && bodyOutcome.sent >= options_.cutEvery) {
                bodyOutcome.ending = "cut";
                return false;
            }
            // Paces by the total sent since this response began, so time lost in a slow write is
            // made up rather than added on.
            if (!PaceTo(bodyOutcome.sent, startedNs)) {
                bodyOutcome.ending = "server stopping";
                return false;
            }
        }
        return true;
    };
    if (wholeFile) {
        // The chunked provider gets only an offset, so the remaining count is derived from the
        // file length. done() ends the chunked stream after the last byte.
        res.set_chunked_content_provider(kPackageType, [provider, length](size_t offset, httplib::DataSink& sink) {
            if (!provider(offset, static_cast<size_t>(length) - offset, sink)) return false;
            sink.done();
            return true;
        });
    } else {
        // Announces the full file length; the library hands provider the offset and count to send.
        res.set_content_provider(static_cast<size_t>(length), kPackageType, provider);
    }
}

bool PackageServer::PaceTo(int64_t sent, int64_t startedNs) const
{
    if (options_.rate <= 0) return !stopping_;
    // The due time grows linearly with bytes sent: at 8 MiB/s, 4 MiB is due 0.5 s after the start.
    const int64_t dueNs = startedNs + static_cast<int64_t>(static_cast<double>(sent) * 1e9 / options_.rate);
    for (;;) {
        if (stopping_) return false;
        const int64_t waitNs = dueNs - NowNs();
        if (waitNs <= 0) return true;
        // Sleeps in slices of at most 50 ms so that Stop is noticed promptly.
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<int64_t>(waitNs, 50'000'000)));
    }
}

void PackageServer::LogRequest(const httplib::Request& req, const httplib::Response& res)
{
    std::string line = req.remote_addr + ":" + std::to_string(req.remote_port) + " " + req.method + " " + req.target;
    const std::string range = req.get_header_value("Range");
    if (!range.empty()) line += " [" + range + "]";
    line += " -> " + std::to_string(res.status);
    if (res.status == 302) line += " " + res.get_header_value("Location");
    // Only a GET answered with 200 or 206 had a body written through the provider.
    if (req.method == "GET" && (res.status == 200 || res.status == 206)) {
        line += " " + std::to_string(bodyOutcome.sent) + " bytes";
        if (*bodyOutcome.ending) line += std::string(" (") + bodyOutcome.ending + ")";
    }
    // The lock keeps lines from concurrent workers whole.
    std::lock_guard lock(logMutex_);
    std::fprintf(log_, "%s\n", line.c_str());
    std::fflush(log_);
}

} // namespace DemoServer
