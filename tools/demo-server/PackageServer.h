#pragma once
// The download side of the demo: the address the installer is configured with,
// /software/406, answers with a redirect to /files/<md5>/__Package_Tessaly.exe, where the
// package is served with HEAD, single byte ranges, Content-Length and Last-Modified. Only
// those two request paths, exactly as written, exist; everything else is 404.
//
// Each response body may be paced (a rate per connection) and cut (the connection closed
// after a number of body bytes), so that progress, resume and retries can be watched.
// When the package comes with a signature (FILE.minisig beside it), the signature is
// served beside the package, at its path + ".minisig".
//
// Every request is logged as one line.

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PackageFile.h"
#include "ServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace DemoServer {

inline constexpr const char* kDownloadPath = "/software/406";
inline constexpr const char* kPackageName = "__Package_Tessaly.exe";

class PackageServer {
public:
    PackageServer(const ServerOptions& options, PackageFile package, std::FILE* log,
                  std::optional<std::string> signature = std::nullopt);
    ~PackageServer();
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;

    // Binds the address and port; false (and `error`) when that fails. Port() then holds
    // the port bound, which matters for --port 0.
    bool Bind(std::string& error);
    int Port() const { return port_; }
    // Serves until Stop(); call after Bind.
    void Run();
    // Safe from any thread: ends Run and makes paced bodies give up at once.
    void Stop();

    std::string PackagePath() const;

private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    void ServePackage(const httplib::Request& req, httplib::Response& res);
    void LogRequest(const httplib::Request& req, const httplib::Response& res);
    // Waits until `sent` bytes are due at the configured rate; false once stopping.
    bool PaceTo(int64_t sent, int64_t startedNs) const;

    ServerOptions options_;
    PackageFile package_;
    std::optional<std::string> signature_;
    std::FILE* log_;
    std::mutex logMutex_;
    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> stopping_{false};
    int port_ = -1;
};

} // namespace DemoServer
