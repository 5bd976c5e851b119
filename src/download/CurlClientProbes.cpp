// The probes of CurlClient: HEAD with redirects, final URL, content length.
#include "download/CurlClient.h"

#include "utils/Log.h"

namespace Download {

namespace {

// The options every probe shares besides its own: no body, discarded if any arrives.
int SetProbeOptions(CURL* handle, const std::string& url, const TransferOptions& options)
{
    // The setter codes are ORed, so any failed option gives a nonzero result and the callers skip
    // the request. NOBODY makes an HTTP request a HEAD, the connect phase is limited to 60
    // seconds, and NOSIGNAL keeps libcurl from using signals on worker threads.
    int code = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    code |= curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Curl::DiscardBody);
    code |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
    code |= curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    code |= Curl::ApplyTransportSecurity(handle, options);
    return code;
}

int SetFollowRedirects(CURL* handle)
{
    // Redirects are followed up to Curl::kMaxRedirects, so the effective URL is the last hop's.
    return curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) |
           curl_easy_setopt(handle, CURLOPT_MAXREDIRS, Curl::kMaxRedirects);
}

} // namespace

Curl::Handle CurlClient::Head(const std::string& url, const TransferOptions& options, int* performCode)
{
    Curl::Handle handle = Curl::NewHandle();
    if (!handle) return handle;
    // Options that fail to set skip the request, and the option code is still returned through
    // performCode.
    int code = SetProbeOptions(handle.get(), url, options) | SetFollowRedirects(handle.get());
    if (code == 0) {
        code = curl_easy_perform(handle.get());
        if (code != 0) LOG_LINE(L"error:%d:%s", code, Curl::ErrorText(code));
    }
    LOG_LINE(L"error:%d:%s", code, Curl::ErrorText(code));
    if (performCode) *performCode = code;
    return handle;
}

std::string CurlClient::GetRealUrl(CURL* handle)
{
    const char* effective = nullptr;
    // A failed query or a null pointer both give an empty URL.
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective) return {};
    return effective;
}

double CurlClient::GetDownloadFileLength(CURL* handle)
{
    curl_off_t length = -1;
    const CURLcode lengthCode = curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    LOG_LINE(L"error:%d:%s", lengthCode, Curl::ErrorText(lengthCode));
    long status = 0;
    const CURLcode statusCode = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Both queries must succeed and the status must lie in 200 to 399; a 404 gives -1 whatever
    // length its response carried.
    if (lengthCode != CURLE_OK || statusCode != CURLE_OK || status < 200 || status > 399) return -1.0;
    return static_cast<double>(length);
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url, const TransferOptions& options)
{
    curl_off_t length = -1;
    int code = 0;
    if (Curl::Handle handle = Curl::NewHandle()) {
        // No redirects are followed here, so the URL given must already be the final one;
        // ProbeIfNeeded passes the resolved URL.
        code = SetProbeOptions(handle.get(), url, options) | curl_easy_setopt(handle.get(), CURLOPT_HEADER, 1L);
        if (code == 0) {
            (void)curl_easy_perform(handle.get()); // whatever its outcome, the length decides
            // The length stays -1 when no handle exists, an option fails, or no length was
            // announced; the status query's code is only logged.
            curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            long status = 0;
            code = curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        }
    }
    LOG_LINE(L"error:%d:%s", code, Curl::ErrorText(code));
    return static_cast<double>(length);
}

std::string CurlClient::GetRealUrl_Str(const std::string& url, const TransferOptions& options)
{
    Curl::Handle handle = Curl::NewHandle();
    if (!handle) return url;
    // Every failure returns the URL it was given, so a caller gets the original URL rather than an
    // empty one.
    if ((SetProbeOptions(handle.get(), url, options) | SetFollowRedirects(handle.get())) != 0) return url;
    const CURLcode code = curl_easy_perform(handle.get());
    if (code != CURLE_OK) {
        LOG_LINE(L"error:%d:%s", code, Curl::ErrorText(code));
        return url;
    }
    const std::string effective = GetRealUrl(handle.get());
    return effective.empty() ? url : effective;
}

} // namespace Download
