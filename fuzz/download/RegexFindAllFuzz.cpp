// RegexFindAll over response header blocks: the input is a header block (bytes read as
// Latin-1 characters, as the client reads them), parsed with the client's patterns; an
// input holding a 0x01 byte also supplies its own pattern before it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/HeaderPattern.h"
#include "download/ResponseHeaders.h"

using namespace Download;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring input(data, data + size);
    ResponseHeaderFields fields;
    ParseResponseHeader(input, false, fields);
    if (!fields.cookies.empty() && fields.cookies.back() != L';') __builtin_trap();

    const size_t separator = input.find(L'\x01');
    if (separator != std::wstring::npos) {
        std::vector<std::wstring> results;
        RegexFindAll(input.substr(0, separator), input.substr(separator + 1), results);
    }
    return 0;
}
