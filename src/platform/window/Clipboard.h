#pragma once
// The text clipboard, behind an interface so that editing logic can be tested with a fake.

#include <string>
#include <string_view>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::wstring GetText() = 0;
    virtual bool SetText(std::wstring_view text) = 0;
};

} // namespace platform
