/*
 * Helpers shared by every libcurl user in the downloader. NewHandle runs libcurl's global
 * initialisation exactly once before it makes a handle, and MakeHeaderList builds an owned header
 * list node by node. The option setters fold each curl_easy_setopt result into one OR'd value, so
 * a caller tests a single nonzero result rather than a specific CURLcode. ErrorText and NarrowUrl
 * convert between libcurl's narrow strings and the program's wide ones.
 */
#include "download/CurlEasy.h"

#include <mutex>

#include "utils/StringUtils.h"

namespace Download {

namespace Curl {

Handle NewHandle()
{
    // If several threads make their first handle at the same time, call_once blocks all but one
    // until the initialisation has finished.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return Handle(curl_easy_init());
}

HeaderList MakeHeaderList(std::initializer_list<const char*> headers)
{
    HeaderList list;
    for (const char* header : headers) {
        curl_slist* grown = curl_slist_append(list.get(), header);
        // On failure the old list is still intact, and `list` going out of scope frees the headers
        // appended so far.
        if (!grown) return nullptr;
        (void)list.release();
        list.reset(grown);
    }
    return list;
}

int ApplyTransportSecurity(CURL* handle, const TransferOptions& options)
{
    // The OR of codes is nonzero if any option failed, but the value itself is not a meaningful
    // CURLcode.
    int result = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // A value of 2 makes libcurl check that the certificate names the host.
    result |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        // The CA path is converted to the ANSI code page, the narrow form that libcurl receives
        // here.
        const std::string narrow = Utils::WideToMultiByte(options.caFile, Utils::CP_ACP);
        result |= curl_easy_setopt(handle, CURLOPT_CAINFO, narrow.c_str()); // libcurl copies it
    }
    return result;
}

int SetReceiveOptions(CURL* handle, curl_write_callback write, void* writeData, curl_xferinfo_callback progress,
                      void* progressData, long stallSeconds, const TransferOptions& options)
{
    // Large receive blocks: fewer calls into the write function and the file.
    constexpr long kReceiveBufferSize = 512 * 1024;
    int result = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write);
    result |= curl_easy_setopt(handle, CURLOPT_WRITEDATA, writeData);
    result |= curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    result |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    result |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    result |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA, progressData);
    result |= curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
    result |= curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    result |= curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    result |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    result |= ApplyTransportSecurity(handle, options);
    return result;
}

std::wstring ErrorText(int code)
{
    // Codes outside [0, CURL_LAST) are mapped to CURL_LAST so that curl_easy_strerror always
    // receives a value of its enum; for example, -997 gets the text for CURL_LAST.
    const CURLcode known = code >= 0 && code < CURL_LAST ? static_cast<CURLcode>(code) : CURL_LAST;
    return Utils::MultiByteToWide(curl_easy_strerror(known), Utils::CP_ACP);
}

size_t DiscardBody(char*, size_t size, size_t count, void*)
{
    // Claiming every byte keeps the transfer going; returning less would make libcurl abort it
    // with a write error.
    return size * count;
}

std::string NarrowUrl(const std::wstring& url)
{
    // rfind with position 0 acts as a prefix test.
    const bool fileUrl = url.rfind(L"file:///", 0) == 0;
    return Utils::WideToMultiByte(url, fileUrl ? Utils::CP_ACP : Utils::CP_UTF8);
}

} // namespace Curl

} // namespace Download
