// "language.json" parsing: any bytes, for a fixed language code and one taken from the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "language/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    (void)Language::ParseLanguageFile(json, "en-US");
    (void)Language::ParseLanguageFile(json, json.substr(0, json.size() % 8));
    return 0;
}
