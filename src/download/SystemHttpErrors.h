#pragma once
// The numbers lastError takes for failures of the HTTP stack: the system's own (WinHTTP's
// numbering), so that they read the same wherever the installer runs.

#include <curl/curl.h>

#include <cstdint>

uint32_t SystemErrorFor(CURLcode code);
