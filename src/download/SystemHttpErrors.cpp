/*
 * Maps a libcurl result to the system-style number kept in lastError. Related codes are grouped:
 * failed lookups of host or proxy share one number, every listed TLS and certificate failure
 * becomes kErrorSecureFailure, and any code not listed becomes kErrorConnectionError.
 */
#include "download/SystemHttpErrors.h"

namespace Download {

uint32_t SystemErrorFor(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrorCannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return kErrorTimeout;
    case CURLE_TOO_MANY_REDIRECTS: return kErrorRedirectFailed;
    case CURLE_ABORTED_BY_CALLBACK: return kErrorCancelled;
    // This includes the write error that OnBody raises when the body cannot be held in memory.
    case CURLE_WRITE_ERROR:
    case CURLE_OUT_OF_MEMORY: return kErrorNotEnoughMemory;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY: return kErrorInvalidServerResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return kErrorSecureFailure;
    default: return kErrorConnectionError;
    }
}

} // namespace Download
