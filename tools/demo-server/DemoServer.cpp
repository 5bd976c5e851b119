// demo-server: the download server of the loopback demo. See ServerOptions.h for the
// command line and PackageServer.h for what it answers. It logs one line per request to
// standard output; the first line names the download address. SIGINT and SIGTERM end it
// cleanly, with exit code 0.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PackageServer.h"
#include "ServerOptions.h"

namespace {

// Blocks the stop signals in every thread (threads inherit the mask) so that one thread can
// wait for them; returns that set.
sigset_t BlockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that goes away mid-body must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    return signals;
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = DemoServer::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "demo-server: %s\n%s", parsed.error.c_str(), DemoServer::ServerUsage().c_str());
        return 2;
    }
    const DemoServer::ServerOptions& options = *parsed.options;
    std::string error;
    auto package = DemoServer::PackageFile::Open(options.package, error);
    if (!package) {
        std::fprintf(stderr, "demo-server: %s\n", error.c_str());
        return 1;
    }
    const sigset_t stopSignals = BlockStopSignals();
    const int64_t length = package->Length();
    // A signature beside the package is served beside it.
    std::optional<std::string> signature;
    if (std::ifstream file(options.package + ".minisig", std::ios::binary); file)
        signature = std::string(std::istreambuf_iterator<char>(file), {});
    DemoServer::PackageServer server(options, std::move(*package), stdout, std::move(signature));
    if (!server.Bind(error)) {
        std::fprintf(stderr, "demo-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo-server: http://%s:%d%s -> %s (%lld bytes, %s, rate %s, cut %s)\n", options.bindAddress.c_str(),
                server.Port(), DemoServer::kDownloadPath, server.PackagePath().c_str(), static_cast<long long>(length),
                signature ? "signed" : "unsigned",
                options.rate > 0 ? (std::to_string(options.rate) + " B/s").c_str() : "unlimited",
                options.cutEvery > 0 ? ("every " + std::to_string(options.cutEvery) + " B").c_str() : "never");
    std::fflush(stdout);

    std::thread stopper([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    });
    server.Run();
    // Run also ends when listening fails; wake the waiting thread then.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::printf("demo-server: stopped\n");
    return 0;
}
