// SystemHttpClient::SendHttpRequest: the attempts, the proxy fallback, the body.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <memory>

#include "download/ResponseHeaders.h"
#include "download/ResponseText.h"
#include "download/SystemHttpClient.h"
#include "download/SystemHttpErrors.h"
#include "download/SystemProxy.h"
#include "download/TransferFailure.h"
#include "platform/DebugOutput.h"
#include "utils/StringUtils.h"
#include "utils/WideFormat.h"

namespace Download {

namespace {

// Each attempt may make two transfers, the second through the system proxy after a failed send, so
// a request makes at most six.
constexpr int kAttempts = 3;
// Reserved before every try, so small bodies do not reallocate as chunks arrive.
constexpr size_t kInitialBodyCapacity = 10240;
// A host or path longer than these limits is rejected as an invalid URL before any transfer.
constexpr size_t kMaxHostLength = 259;
constexpr size_t kMaxPathLength = 1299;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};

// Returns an empty string when the part is missing or cannot be read; the unique_ptr hands the
// libcurl buffer to curl_free after the copy.
std::string UrlPart(CURLU* url, CURLUPart which)
{
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) return {};
    std::unique_ptr<char, PartDeleter> part(raw);
    return part.get();
}

// "post" becomes "POST", so the verb check below ignores case.
std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

std::string Narrow(const std::wstring& text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
}

// The request headers: the extra lines, then the cookies.
Curl::HeaderList MakeRequestHeaders(const std::wstring& additionalHeaders, const std::wstring& cookies)
{
    std::vector<std::string> lines;
    size_t from = 0;
    // The <= takes the segment after the last separator. CR and LF each split, and empty pieces
    // are skipped. "A: 1\r\nB: 2" gives "A: 1" (0–4), nothing between CR and LF, then "B: 2", and
    // from = size + 1 ends the loop. An empty string adds nothing.
    while (from <= additionalHeaders.size()) {
        size_t end = additionalHeaders.find_first_of(L"\r\n", from);
        if (end == std::wstring::npos) end = additionalHeaders.size();
        if (end > from) lines.push_back(Narrow(additionalHeaders.substr(from, end - from)));
        from = end + 1;
    }
    if (!cookies.empty()) lines.push_back("Cookie: " + Narrow(cookies));
    Curl::HeaderList list;
    for (const std::string& line : lines) {
        // curl_slist_append returns the new head, or null on failure with the old list left
        // intact; the break keeps the headers built so far.
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (!grown) break;
        (void)list.release();
        list.reset(grown);
    }
    return list;
}

// Formats the code into the wide pattern and writes it as UTF-8 to the debug channel.
void DebugLine(const wchar_t* format, uint32_t error)
{
    platform::WriteDebugLine(Utils::WideToMultiByte(Utils::FormatWide(format, {error}), Utils::CP_UTF8));
}

} // namespace

bool SystemHttpClient::SendHttpRequest(const std::wstring& verb)
{
    // Each check below sets its own lastError and returns before any transfer starts.
    if (requestUrl.empty()) {
        lastError = kErrorNoUrl;
        return false;
    }
    const std::wstring method = Upper(verb);
    if (method != L"GET" && method != L"POST") {
        lastError = kErrorBadVerb;
        return false;
    }
    // The handle is reused across attempts and requests until Cleanup releases it.
    if (!httpHandle) {
        httpHandle = Curl::NewHandle();
        if (!httpHandle) {
            lastError = kErrorOutOfHandles;
            return false;
        }
    }
    const std::string url = Utils::WideToMultiByte(requestUrl, Utils::CP_UTF8);
    std::unique_ptr<CURLU, UrlDeleter> cracked(curl_url());
    if (!cracked || curl_url_set(cracked.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        lastError = kErrorInvalidUrl;
        return false;
    }
    const std::string scheme = UrlPart(cracked.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        lastError = kErrorUnrecognizedScheme;
        return false;
    }
    const std::string host = UrlPart(cracked.get(), CURLUPART_HOST);
    if (host.size() > kMaxHostLength || UrlPart(cracked.get(), CURLUPART_PATH).size() > kMaxPathLength) {
        lastError = kErrorInvalidUrl;
        return false;
    }
    hostName = Utils::MultiByteToWide(host, Utils::CP_UTF8);

    // Reset from `proxy` at the start of every request. After Attempt switches to the system
    // proxy, the later attempts of this request keep that proxy.
    activeProxy_ = Utils::WideToMultiByte(proxy, Utils::CP_UTF8);
    usingNamedProxy_ = !activeProxy_.empty();
    // A failed attempt's bytes must not stay in front of the next attempt's: the file
    // goes back to what it held before the request.
    std::error_code ec;
    const std::filesystem::path file = Utils::WideToMultiByte(responseFile, Utils::CP_ACP);
    // When the file cannot be sized, fileExisted is false and retries delete it instead of
    // truncating. If the file held 500 bytes and a failed attempt appended 300, the next attempt
    // cuts it back to 500.
    const auto sizeBefore = responseFile.empty() ? 0 : std::filesystem::file_size(file, ec);
    const bool fileExisted = !responseFile.empty() && !ec;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The first attempt leaves the file as it is.
        if (attempt > 0 && !responseFile.empty()) {
            if (fileExisted) std::filesystem::resize_file(file, sizeBefore, ec);
            else std::filesystem::remove(file, ec);
        }
        if (Attempt(url, method == L"POST")) return true;
        // A cancel ends the retries; any other failure moves on to the next attempt.
        if (cancelled && cancelled()) break;
    }
    return false;
}

bool SystemHttpClient::Attempt(const std::string& url, bool post)
{
    Outcome outcome = TryOnce(url, post);
    // SendFailed means no status line arrived. The system proxy is tried only then, and only when
    // SystemProxyFor names one. This happens even when no named proxy was set.
    if (outcome == Outcome::SendFailed) {
        // The user's own proxy settings, as the desktop or the environment give them.
        const std::string systemProxy = SystemProxyFor(url);
        if (systemProxy.empty()) return false;
        activeProxy_ = systemProxy;
        usingNamedProxy_ = false;
        outcome = TryOnce(url, post);
    }
    if (outcome != Outcome::Done) return false;
    // For GET, a body holding "<html>" without "</html>" counts as cut short. The match is
    // case-sensitive. In file mode responseContent stays empty, so the check only applies in
    // memory mode.
    if (!post && responseContent.find(L"<html>") != std::wstring::npos &&
        responseContent.find(L"</html>") == std::wstring::npos) {
        lastError = kErrorTruncatedPage;
        return false;
    }
    return true;
}

SystemHttpClient::Outcome SystemHttpClient::TryOnce(const std::string& url, bool post)
{
    CURL* handle = httpHandle.get();
    // Clears every option of the previous try, such as the proxy or POST fields, before they are
    // set again.
    curl_easy_reset(handle);
    responseHeader.clear();
    responseContent.clear();
    responseBytes.clear();
    responseBytes.reserve(kInitialBodyCapacity);
    bodyBytes = 0;
    headersParsed_ = false;
    stoppedOnPurpose_ = false;
    fileFailureReported_ = false;

    Curl::HeaderList headers = MakeRequestHeaders(additionalHeaders, requestCookies);
    CURLcode code = static_cast<CURLcode>(SetRequestOptions(handle, url, post, headers.get()));
    if (code == CURLE_OK) code = curl_easy_perform(handle);
    CloseResponseFile();
    // A stop requested on purpose by OnBody surfaces as a write error; it is turned into success
    // so that headers and status are still read.
    if (code == CURLE_WRITE_ERROR && stoppedOnPurpose_) code = CURLE_OK;
    long status = 0;
    // The status stays 0 when no response line arrived.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
        lastError = SystemErrorFor(code);
        TransferFacts facts = ReadTransferFacts(handle, code, url);
        // The longer timeout in whole seconds, at least 1: 30000 ms gives 30, and 500 ms gives 0
        // and then 1.
        facts.stallSeconds = std::max<long>(1, static_cast<long>(std::max(receiveTimeout, sendTimeout) / 1000));
        failureText = DescribeTransferFailure(facts);
        failureFacts = SummarizeTransferFailure(facts);
        // A failure after the server answered is ReceiveFailed, which Attempt does not retry
        // through the system proxy.
        return status == 0 ? Outcome::SendFailed : Outcome::ReceiveFailed;
    }
    ReadResults(handle);
    return Outcome::Done;
}

int SystemHttpClient::SetRequestOptions(CURL* handle, const std::string& url, bool post, curl_slist* headers)
{
    int code = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    code |= curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    code |= curl_easy_setopt(handle, CURLOPT_MAXREDIRS, Curl::kMaxRedirects);
    // libcurl copies string options, so the temporary string may go away after the call.
    code |= curl_easy_setopt(handle, CURLOPT_USERAGENT, Utils::WideToMultiByte(userAgent, Utils::CP_UTF8).c_str());
    code |= curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    code |= curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // With resolveTimeout 0 the limit is connectTimeout (60000); with 5000 it is 5000.
    const uint32_t connectLimit = resolveTimeout != 0 ? std::min(resolveTimeout, connectTimeout) : connectTimeout;
    code |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectLimit));
    // Fewer than 1 byte per second over `idle` seconds aborts with a timeout; idle 400 ms still
    // gives 1 second. An idle of 0 sets no limit.
    if (const uint32_t idle = std::max(receiveTimeout, sendTimeout); idle > 0) {
        code |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        code |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(idle / 1000)));
    }
    code |= curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &SystemHttpClient::OnHeader);
    code |= curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &SystemHttpClient::OnBody);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    code |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    code |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &SystemHttpClient::OnProgress);
    code |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    if (post) {
        code |= curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(dataToSend.size()));
        // The size is set before COPYPOSTFIELDS, so libcurl copies exactly that many bytes, and
        // bodies with zero bytes are sent whole.
        code |= curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, dataToSend.data());
    }
    // Only the proxy chosen here: the environment's is consulted after a failed send.
    code |= curl_easy_setopt(handle, CURLOPT_PROXY, activeProxy_.c_str());
    // Credentials go only to the named proxy, never to the system one.
    if (usingNamedProxy_ && !proxyUsername.empty()) {
        code |= curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME,
                                 Utils::WideToMultiByte(proxyUsername, Utils::CP_UTF8).c_str());
        code |= curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD,
                                 Utils::WideToMultiByte(proxyPassword, Utils::CP_UTF8).c_str());
    }
    if (requireValidSsl) {
        code |= Curl::ApplyTransportSecurity(handle, TransferOptions{.caFile = caFile});
    } else {
        code |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
        code |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    return code;
}

void SystemHttpClient::ParseHeaders()
{
    ResponseHeaderFields fields;
    // Seeded with the current charset, so ParseResponseHeader can keep it when forceCharset is
    // set.
    fields.charset = responseCharset;
    ParseResponseHeader(responseHeader, forceCharset, fields);
    responseCharset = fields.charset;
    contentLength = fields.contentLength;
    location = fields.location;
    responseCookies = fields.cookies;
    headersParsed_ = true;
}

void SystemHttpClient::ReadResults(CURL* handle)
{
    // Parsed again here because a response without a body never reaches OnBody.
    ParseHeaders();
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    statusCode = std::to_wstring(status);
    curl_off_t retryAfter = 0;
    // Taken from the last response only; a missing or zero value becomes -1.
    retryAfterSeconds =
        curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0 ? retryAfter : -1;
    const char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        finalUrl = Utils::MultiByteToWide(effective, Utils::CP_UTF8);
    // OnBody reports the count before adding each chunk, so this call brings progress to the full
    // value, 1000 of 1000 giving 100.
    if (progressFn && contentLength != 0)
        progressFn(static_cast<double>(bodyBytes) * 100.0 / static_cast<double>(contentLength));
    // The count is clamped to 32 bits.
    responseByteCount = static_cast<uint32_t>(std::min<size_t>(responseBytes.size(), UINT32_MAX));
    if (responseFile.empty())
        responseContent =
            DecodeResponseBody(std::string_view(responseBytes.data(), responseBytes.size()), responseCharset);
}

size_t SystemHttpClient::OnHeader(char* data, size_t size, size_t count, void* userData)
{
    auto* self = static_cast<SystemHttpClient*>(userData);
    const std::string_view line(data, size * count);
    // Each response of a redirect chain starts a new block: the last one is the answer.
    if (line.substr(0, 5) == "HTTP/") {
        self->responseHeader.clear();
        self->headersParsed_ = false;
    }
    // Each byte becomes one wchar_t.
    self->responseHeader.append(line.begin(), line.end()); // bytes as Latin-1 characters
    return line.size();
}

size_t SystemHttpClient::OnBody(char* data, size_t size, size_t count, void* userData)
{
    auto* self = static_cast<SystemHttpClient*>(userData);
    const size_t bytes = size * count;
    // Parsed once per header block, on the first body chunk, so contentLength is known for
    // progress.
    if (!self->headersParsed_) self->ParseHeaders();
    if (self->progressFn && self->contentLength != 0)
        self->progressFn(static_cast<double>(self->bodyBytes) * 100.0 / static_cast<double>(self->contentLength));
    if (!self->responseFile.empty()) {
        // Returning 0 ends the transfer at the first block without writing it, and bodyBytes stays
        // 0. The flag makes TryOnce count this as success.
        if (!self->saveToFile) {
            self->stoppedOnPurpose_ = true;
            return 0;
        }
        self->AppendToFile(data, bytes);
    } else {
        try {
            self->responseBytes.insert(self->responseBytes.end(), data, data + bytes);
        } catch (const std::bad_alloc&) {
            // The write error this causes sets lastError to kErrorNotEnoughMemory.
            return 0; // the attempt fails
        }
    }
    // Counted even when the file write failed, so the downloader's size comparison can see the
    // missing bytes.
    self->bodyBytes += bytes;
    return bytes;
}

// Failures to store the body are reported on the debug channel and do not end the
// request; a downloader compares what arrived with what is on disk.
void SystemHttpClient::AppendToFile(const char* data, size_t size)
{
    if (!openFile_) {
        // Opened on the first chunk in append mode, so no file is created when no body arrives. It
        // stays open until CloseResponseFile runs after perform.
        openFile_ = std::fopen(Utils::WideToMultiByte(responseFile, Utils::CP_ACP).c_str(), "ab+");
        if (!openFile_) {
            // The failure is reported once per try, but every later chunk tries to open the file
            // again.
            lastError = static_cast<uint32_t>(errno);
            if (!fileFailureReported_) DebugLine(L"Failed to open response file. Error code: %d", lastError);
            fileFailureReported_ = true;
            return;
        }
    }
    if (std::fwrite(data, 1, size, openFile_) < size) {
        lastError = static_cast<uint32_t>(errno);
        if (!fileFailureReported_) DebugLine(L"Failed to write response data. Error code: %d", lastError);
        fileFailureReported_ = true;
    }
}

void SystemHttpClient::CloseResponseFile()
{
    if (!openFile_) return;
    // fclose flushes buffered data, so a full disk may only show up here.
    if (std::fclose(openFile_) != 0 && !fileFailureReported_) {
        lastError = static_cast<uint32_t>(errno);
        DebugLine(L"Failed to write response data. Error code: %d", lastError);
    }
    openFile_ = nullptr;
}

int SystemHttpClient::OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* self = static_cast<SystemHttpClient*>(userData);
    // Checked on every progress call; a nonzero return aborts the transfer, which ends up as
    // kErrorCancelled and stops SendHttpRequest's retries.
    return self->cancelled && self->cancelled() ? 1 : 0;
}

} // namespace Download
