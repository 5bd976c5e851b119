#pragma once
// A printf-style formatter for wide format strings whose arguments are checked at run
// time instead of trusted: each argument carries its type, so a mismatched argument
// gives wrong text at worst, never undefined behaviour. `%s` takes a wide string.
// Supported: flags "-+ 0#", width, precision, length modifiers (ignored: the argument's
// own type decides), conversions d i u x X o c f F e E g G s p and "%%".

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace Utils {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, WideText, Pointer };

    template <typename T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T>) FormatArg(T value) : kind_(Kind::Signed), signed_(value) {}
    template <typename T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T>) FormatArg(T value) : kind_(Kind::Unsigned), unsigned_(value)
    {
    }
    template <typename T>
    requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArg(double value) : kind_(Kind::Floating), floating_(value) {}
    FormatArg(float value) : kind_(Kind::Floating), floating_(value) {}
    FormatArg(const wchar_t* text) : kind_(Kind::WideText), text_(text ? std::wstring_view(text) : L"(null)") {}
    FormatArg(const std::wstring& text) : kind_(Kind::WideText), text_(text) {}
    FormatArg(std::wstring_view text) : kind_(Kind::WideText), text_(text) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}
    // Narrow text must be converted by the caller, with the code page it is in.
    FormatArg(const char*) = delete;
    FormatArg(const std::string&) = delete;

    Kind kind() const { return kind_; }
    int64_t AsSigned() const;
    uint64_t AsUnsigned() const;
    double AsDouble() const;
    std::wstring_view AsText() const { return kind_ == Kind::WideText ? text_ : std::wstring_view(); }
    const void* AsPointer() const { return kind_ == Kind::Pointer ? pointer_ : nullptr; }

private:
    Kind kind_;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double floating_ = 0;
    std::wstring_view text_;
    const void* pointer_ = nullptr;
};

// Formats `format` with `args`. A conversion without an argument left writes nothing.
std::wstring FormatWide(std::wstring_view format, std::initializer_list<FormatArg> args);

} // namespace Utils
