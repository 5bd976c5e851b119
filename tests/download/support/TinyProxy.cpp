#include "download/support/TinyProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace TestSupport {
namespace {

// Port 0 is passed through unchanged, which lets bind choose the port; both port and address are
// put in network byte order.
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A single TCP connect to the loopback port, true only on success; the socket is closed either
// way, so each probe costs the proxy one short connection.
bool Accepts(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

} // namespace

// Binding to port 0 makes the kernel pick a free port, read back with getsockname; the socket is
// closed before returning, so nothing listens on the port the caller gets.
int UnusedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(s);
        throw std::runtime_error("no free port");
    }
    close(s);
    return ntohs(address.sin_port);
}

TinyProxy::TinyProxy(const std::filesystem::path& folder) : port_(UnusedPort())
{
    const std::filesystem::path config = folder / "tinyproxy.conf";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before tinyproxy reads it.
    std::ofstream(config) << "Port " << port_ << "\n"
                          << "Listen 127.0.0.1\n"
                          << "Timeout 30\n"
                          << "MaxClients 8\n"
                          << "Allow 127.0.0.1\n"
                          << "LogFile \"" << (folder / "tinyproxy.log").string() << "\"\n"
                          << "LogLevel Info\n";
    std::error_code error;
    // With -d tinyproxy does not fork into the background, so the spawned process is the proxy
    // itself and Terminate and Kill reach it.
    process_ = platform::Process::Spawn({"tinyproxy", "-d", "-c", config.string()}, -1, -1, -1, error);
    if (!process_) throw std::runtime_error("tinyproxy cannot start: " + error.message());
    // At most 500 probes 10 ms apart, about five seconds; an early exit of the process throws,
    // while a port that never accepts just ends the loop.
    for (int i = 0; i < 500 && !Accepts(port_); ++i) {
        if (process_->TryGetExitCode()) throw std::runtime_error("tinyproxy ended at start");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TinyProxy::~TinyProxy()
{
    // The gentle stop comes first; after 5000 ms the process is killed and waited for with no
    // limit, so the destructor returns only once it has ended.
    process_->Terminate();
    if (!process_->WaitForExit(5000)) {
        process_->Kill();
        process_->WaitForExit(-1);
    }
}

} // namespace TestSupport
