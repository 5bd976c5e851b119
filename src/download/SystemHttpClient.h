#pragma once
// A general HTTP(S) request on the system's HTTP stack: GET or POST, extra headers and
// cookies, a named proxy with credentials and, when a send fails, the user's own proxy
// settings; the response headers parsed, the body into a file (appended) or into memory
// (decoded by its charset). Up to 3 attempts per request. Settings and results are plain
// fields, set before SendHttpRequest and read after it; Init restores every one of them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "download/CurlEasy.h"
#include "download/Downloader.h"

namespace Download {

class SystemHttpClient {
public:
    // lastError values of our own; the others are the system's (WinHTTP numbering).
    static constexpr uint32_t kErrorNoUrl = 3;
    static constexpr uint32_t kErrorTruncatedPage = 13;
    static constexpr uint32_t kErrorBadVerb = 87;

    SystemHttpClient() = default;
    SystemHttpClient(const SystemHttpClient&) = delete;
    SystemHttpClient& operator=(const SystemHttpClient&) = delete;
    ~SystemHttpClient() { Cleanup(); }

    void Init(const std::wstring& url);
    // "GET" or "POST" in any case. True when an attempt succeeded.
    bool SendHttpRequest(const std::wstring& verb);
    // Frees the buffers and closes the connection handle.
    void Cleanup();

    // Settings.
    bool requireValidSsl = true; // certificates are verified unless the caller says otherwise
    std::wstring caFile;         // a CA bundle trusted besides the system's store
    std::wstring requestUrl;
    std::wstring requestCookies;    // sent as "Cookie: " when not empty
    std::string dataToSend;         // the body of a POST
    std::wstring additionalHeaders; // CR LF separated
    std::wstring proxy;             // a named proxy ("host:port" or a proxy URL)
    std::wstring proxyUsername;
    std::wstring proxyPassword;
    std::wstring userAgent = L"SystemHttpClient";
    bool forceCharset = false; // keep responseCharset whatever the headers say
    // Milliseconds. connectTimeout bounds name resolution and connecting together (a
    // resolveTimeout of 0, the default, adds no limit of its own; any other value caps
    // the connect limit); receiveTimeout and sendTimeout end an attempt during which no
    // byte moved in either direction for the longer of the two.
    uint32_t resolveTimeout = 0, connectTimeout = 60000, sendTimeout = 30000, receiveTimeout = 30000;
    std::wstring responseFile; // not empty: the body is appended to this file
    bool saveToFile = true;    // false (with responseFile): reading stops at the first block
    std::function<void(double percent)> progressFn;
    std::function<bool()> cancelled; // true: the running transfer ends (a downloader going away)

    // Results.
    std::wstring hostName;
    std::wstring responseHeader;  // raw, lines ending in CR LF
    std::wstring responseContent; // decoded body, memory mode only
    std::wstring responseCharset;
    std::vector<char> responseBytes; // raw body, memory mode
    uint32_t responseByteCount = 0;
    uint64_t bodyBytes = 0; // body bytes received by the successful attempt, either mode
    uint64_t contentLength = 0;
    std::wstring responseCookies;
    std::wstring location;
    std::wstring statusCode;
    std::wstring finalUrl; // the URL that answered, after redirects
    uint32_t lastError = 0;
    std::string failureText;     // the last failed attempt in words
    FailureFacts failureFacts;   // and as facts
    long retryAfterSeconds = -1; // the response's Retry-After; -1: none

private:
    enum class Outcome { Done, SendFailed, ReceiveFailed };
    bool Attempt(const std::string& url, bool post);
    Outcome TryOnce(const std::string& url, bool post);
    int SetRequestOptions(CURL* handle, const std::string& url, bool post, curl_slist* headers);
    void ReadResults(CURL* handle);
    void ParseHeaders();
    void AppendToFile(const char* data, size_t size);
    void CloseResponseFile();
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    Curl::Handle httpHandle;
    std::string activeProxy_; // the named proxy, or the system's after a failed send
    bool usingNamedProxy_ = false;
    bool headersParsed_ = false;
    bool stoppedOnPurpose_ = false;
    FILE* openFile_ = nullptr; // the response file during an attempt
    bool fileFailureReported_ = false;
};

} // namespace Download
