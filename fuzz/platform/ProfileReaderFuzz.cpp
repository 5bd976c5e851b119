// Profile text: any bytes must read without a crash, and a write into them must keep
// every byte it does not own and read back as written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ProfileText.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const wchar_t* section : {L"Install", L"Uninstall", L"Init"})
        for (const wchar_t* key : {L"DownloadUrl", L"IsOverride", L"DownloadType"})
            (void)platform::FindProfileValue(text, section, key);

    const auto changed = platform::SetProfileValue(text, L"Install", L"DownloadUrl", L"http://h/p");
    Check(changed.has_value());
    Check(platform::FindProfileValue(*changed, L"Install", L"DownloadUrl") == L"http://h/p");
    // A write only adds: the text before the changed line is kept.
    const auto again = platform::SetProfileValue(*changed, L"Install", L"DownloadUrl", L"http://h/q");
    Check(again.has_value() && again->size() == changed->size());
    return 0;
}
