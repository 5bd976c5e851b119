#pragma once
// What every libcurl user here shares: owned handles and header lists, one process-wide
// initialisation, the transport security settings and the texts of result codes.

#include <curl/curl.h>

#include <memory>
#include <string>

#include "download/TransferOptions.h"

namespace Download {

namespace Curl {

struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// A new easy handle (null when libcurl cannot make one). Initialises libcurl once per
// process first, since the implicit initialisation of curl_easy_init is not thread-safe.
Handle NewHandle();

// A list of request headers; null when the list cannot be built.
HeaderList MakeHeaderList(std::initializer_list<const char*> headers);

// Redirects followed at most; a server that redirects forever ends with code 47.
inline constexpr long kMaxRedirects = 20;

// Certificates are always verified, against the system store and the options' CA file
// when there is one. Returns the OR of the option codes.
int ApplyTransportSecurity(CURL* handle, const TransferOptions& options);

// The options every GET of a package shares: the body to `write` (with `writeData`),
// progress to `progress` (with `progressData`), HTTP errors failing the transfer, a
// 60-second connect limit, bounded redirects, no signals (worker threads), certificates
// verified as `options` say, and a transfer that receives less than a byte per second
// for `stallSeconds` ended with code 28. Returns the OR of the option codes.
int SetReceiveOptions(CURL* handle, curl_write_callback write, void* writeData, curl_xferinfo_callback progress,
                      void* progressData, long stallSeconds, const TransferOptions& options);

// libcurl's text for a result code, also for codes it does not know (negative ones).
std::wstring ErrorText(int code);

// Write function of requests whose body is not wanted.
size_t DiscardBody(char* data, size_t size, size_t count, void* userData);

// The URL as handed to libcurl: a "file:///" URL in the ANSI code page, any other in UTF-8.
std::string NarrowUrl(const std::wstring& url);

} // namespace Curl

} // namespace Download
