/*
 * Turns what libcurl reports about a failed request into one line of words and a short summary for
 * retry decisions. ReadTransferFacts copies the result, status, effective URL, peer address,
 * connect state, errno, certificate result and Retry-After from the handle.
 * DescribeTransferFailure then picks a phrase by result code, naming the peer address when known
 * and otherwise the host and port parsed from the URL. Short files, digest mismatches and write
 * errors get their words from functions that take their values directly.
 */
#include "download/TransferFailure.h"

#include <openssl/x509.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace Download {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Gives an empty string when the part is absent or the query fails; the buffer from curl_url_get
// is copied and then released with curl_free.
std::string UrlPart(CURLU* url, CURLUPart which, unsigned flags)
{
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, flags) != CURLUE_OK || !raw) return {};
    std::string part(raw);
    curl_free(raw);
    return part;
}

std::string WithPort(const std::string& host, const std::string& port)
{
    // A colon in a host without a leading bracket marks an IPv6 literal, which gets brackets so
    // the port stays readable: "fe80::1" with "443" gives "[fe80::1]:443", and "example.org" with
    // "" gives "example.org".
    const bool ipv6 = host.find(':') != std::string::npos && !host.starts_with('[');
    return (ipv6 ? "[" + host + "]" : host) + (port.empty() ? "" : ":" + port);
}

// "host:port" of the URL, for a failure before any address was tried.
std::string AddressOfUrl(const std::string& url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    // A URL that cannot be parsed is returned as it is, so the message still names something.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return url;
    return WithPort(UrlPart(parsed.get(), CURLUPART_HOST, 0),
                    UrlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT));
}

std::string HostOfUrl(const std::string& url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return url;
    return UrlPart(parsed.get(), CURLUPART_HOST, 0);
}

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

std::string Where(const TransferFacts& facts)
{
    // The address libcurl connected to or tried wins; without it, the URL's host and port stand
    // in.
    return facts.address.empty() ? AddressOfUrl(facts.url) : facts.address;
}

std::string ConnectFailure(const TransferFacts& facts)
{
    switch (facts.osErrno) {
    case ECONNREFUSED: return "connection refused to " + Where(facts);
    case ETIMEDOUT: return "no answer from " + Where(facts) + " (connection timed out)";
    case ENETUNREACH: return "network unreachable for " + Where(facts);
    case EHOSTUNREACH: return "host unreachable: " + Where(facts);
    case 0: return "cannot connect to " + Where(facts);
    default: return "cannot connect to " + Where(facts) + ": " + ErrnoText(facts.osErrno);
    }
}

std::string CertificateFailure(const TransferFacts& facts)
{
    std::string words = "certificate not trusted for " + HostOfUrl(facts.url);
    if (facts.verifyResult != 0) words += ": " + std::string(X509_verify_cert_error_string(facts.verifyResult));
    return words;
}

std::string Timeout(const TransferFacts& facts)
{
    // A connection that was never made timed out connecting; one that was made went quiet.
    if (!facts.connected) return "no connection to " + Where(facts) + " within 60 s";
    // stallSeconds is the caller's limit, 60 unless set, so a stalled transfer reads "no data for
    // 60 s from ADDRESS".
    return "no data for " + std::to_string(facts.stallSeconds) + " s from " + Where(facts);
}

std::string BrokenConnection(const TransferFacts& facts)
{
    std::string words = "connection to " + Where(facts) + " broken";
    if (facts.osErrno != 0) words += ": " + ErrnoText(facts.osErrno);
    return words;
}

} // namespace

TransferFacts ReadTransferFacts(CURL* handle, int code, const std::string& url)
{
    TransferFacts facts;
    facts.code = code;
    facts.url = url;
    // Without a handle only the code and the given URL are known; every other field keeps its
    // default.
    if (!handle) return facts;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &facts.httpStatus);
    const char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective)
        facts.url = effective;
    const char* ip = nullptr;
    long port = 0;
    // The address is set only when both the IP and a positive port are known, so it never reads
    // "IP:0".
    if (curl_easy_getinfo(handle, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip &&
        curl_easy_getinfo(handle, CURLINFO_PRIMARY_PORT, &port) == CURLE_OK && port > 0)
        facts.address = WithPort(ip, std::to_string(port));
    curl_off_t connectTime = 0;
    // A connect time above zero means a connection was completed; a failed query counts as not
    // connected, which makes Timeout report a connect timeout.
    facts.connected = curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
    long osErrno = 0;
    if (curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &osErrno) == CURLE_OK) facts.osErrno = static_cast<int>(osErrno);
    curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &facts.verifyResult);
    curl_off_t retryAfter = 0;
    // A Retry-After of 0, or one that cannot be read, leaves -1, meaning none.
    if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
        facts.retryAfterSeconds = static_cast<long>(retryAfter);
    return facts;
}

FailureFacts SummarizeTransferFailure(const TransferFacts& facts)
{
    // A recorded write errno makes the failure storage even when libcurl's code is something else.
    const bool storage = facts.writeErrno != 0 || facts.code == CURLE_WRITE_ERROR;
    return {storage ? FailureFacts::Kind::Storage : FailureFacts::Kind::Transfer, facts.code, facts.httpStatus,
            facts.retryAfterSeconds};
}

std::string DescribeTransferFailure(const TransferFacts& facts)
{
    // A failing HTTP status outranks the code: code 0 or CURLE_HTTP_RETURNED_ERROR with status 503
    // becomes "HTTP 503 from URL", while code 0 with a status below 400 falls through to the empty
    // result below.
    if ((facts.code == CURLE_OK || facts.code == CURLE_HTTP_RETURNED_ERROR) && facts.httpStatus >= 400)
        return "HTTP " + std::to_string(facts.httpStatus) + " from " + facts.url;
    switch (facts.code) {
    case CURLE_OK: return {};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return "not a usable URL: " + facts.url;
    case CURLE_COULDNT_RESOLVE_PROXY: return "proxy not found for " + facts.url;
    case CURLE_COULDNT_RESOLVE_HOST: return "host not found: " + HostOfUrl(facts.url);
    case CURLE_COULDNT_CONNECT: return ConnectFailure(facts);
    case CURLE_WRITE_ERROR: return DescribeWriteFailure(facts.writeErrno, facts.targetDir);
    case CURLE_OPERATION_TIMEDOUT: return Timeout(facts);
    case CURLE_PARTIAL_FILE: return "the transfer from " + Where(facts) + " ended early";
    case CURLE_SSL_CONNECT_ERROR: return "TLS handshake with " + Where(facts) + " failed";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return CertificateFailure(facts);
    case CURLE_RANGE_ERROR:
        return "the server at " + Where(facts) + " cannot resume the download (it ignores byte ranges)";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects from " + facts.url;
    case CURLE_GOT_NOTHING: return "empty reply from " + Where(facts);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return BrokenConnection(facts);
    case CURLE_ABORTED_BY_CALLBACK: return "the transfer was stopped";
    default: break;
    }
    // Negative client codes and codes outside libcurl's range map to CURL_LAST, so
    // curl_easy_strerror is only given a value of its own enum.
    const CURLcode known = facts.code > 0 && facts.code < CURL_LAST ? static_cast<CURLcode>(facts.code) : CURL_LAST;
    return std::string(curl_easy_strerror(known)) + " (" + facts.url + ")";
}

std::string DescribeShortFile(const std::string& url, int64_t length)
{
    return "the file at " + url + " has only " + std::to_string(length) + " bytes (a package has at least 1 MiB)";
}

std::string DescribeDigestMismatch(const std::string& expected, const std::string& received)
{
    return "digest mismatch (expected " + expected + ", received " + received + ")";
}

std::string DescribeWriteFailure(int error, const std::string& directory)
{
    const std::string where = directory.empty() ? std::string("the install directory") : directory;
    switch (error) {
    case ENOSPC: return "disk full in " + where;
    case EDQUOT: return "disk quota exceeded in " + where;
    case EFBIG: return "file size limit reached in " + where;
    case 0: return "cannot write the package in " + where;
    default: return "cannot write in " + where + ": " + ErrnoText(error);
    }
}

} // namespace Download
