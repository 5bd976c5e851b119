/*
 * Init puts every setting back to its default and clears the results through Cleanup, so one
 * client can be reused for a new URL. Cleanup releases the connection handle and empties the
 * result buffers; the destructor runs it too.
 */
#include "download/SystemHttpClient.h"

namespace Download {

void SystemHttpClient::Init(const std::wstring& url)
{
    Cleanup();
    requireValidSsl = true;
    caFile.clear();
    requestUrl = url;
    requestCookies.clear();
    dataToSend.clear();
    additionalHeaders.clear();
    proxy.clear();
    proxyUsername.clear();
    proxyPassword.clear();
    userAgent = L"SystemHttpClient";
    forceCharset = false;
    resolveTimeout = 0;
    connectTimeout = 60000;
    sendTimeout = 30000;
    receiveTimeout = 30000;
    responseFile.clear();
    saveToFile = true;
    progressFn = nullptr;
    cancelled = nullptr;
    lastError = 0;
    failureText.clear();
}

void SystemHttpClient::Cleanup()
{
    // With the handle released, the next SendHttpRequest creates a fresh one.
    httpHandle.reset();
    responseBytes = {};
    dataToSend = {};
    hostName.clear();
    responseHeader.clear();
    responseContent.clear();
    responseCharset.clear();
    responseByteCount = 0;
    bodyBytes = 0;
    contentLength = 0;
    responseCookies.clear();
    location.clear();
    statusCode.clear();
    finalUrl.clear();
}

} // namespace Download
