#include "ui/WindowShadow.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <optional>

#include "uilib/ValueParsers.h"

namespace {

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// A decimal number at the start of text, or nothing when there is none or it does not fit.
std::optional<long> Decimal(std::wstring_view text, size_t& used)
{
    const std::wstring copy(text);
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(copy.c_str(), &end, 10);
    used = static_cast<size_t>(end - copy.c_str());
    if (used == 0 || errno == ERANGE) return std::nullopt;
    return value;
}

std::optional<int> Int(std::wstring_view text)
{
    size_t used = 0;
    const auto value = Decimal(text, used);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

bool CWindowShadow::SetSize(int size)
{
    if (!InRange(size, -20, 20)) return false;
    m_parameters.size = size;
    return true;
}

bool CWindowShadow::SetSharpness(int sharpness)
{
    if (!InRange(sharpness, 0, 20)) return false;
    m_parameters.sharpness = sharpness;
    return true;
}

bool CWindowShadow::SetDarkness(int darkness)
{
    if (!InRange(darkness, 0, 255)) return false;
    m_parameters.darkness = darkness;
    return true;
}

bool CWindowShadow::SetPosition(int x, int y)
{
    if (!InRange(x, -20, 20) || !InRange(y, -20, 20)) return false;
    m_parameters.xOffset = x;
    m_parameters.yOffset = y;
    return true;
}

std::pair<int, int> CWindowShadow::Origin() const
{
    return {m_parameters.xOffset - m_parameters.size, m_parameters.yOffset - m_parameters.size};
}

bool ConfigureShadow(CWindowShadow& shadow, const WindowAttributeLookup& attribute)
{
    const std::wstring* show = attribute(L"showshadow");
    if (!show || !SkinUI::EqualsIgnoreCase(*show, L"true")) return false;
    if (const std::wstring* v = attribute(L"shadowsize"))
        if (const auto n = Int(*v)) shadow.SetSize(*n);
    if (const std::wstring* v = attribute(L"shadowsharpness"))
        if (const auto n = Int(*v)) shadow.SetSharpness(*n);
    if (const std::wstring* v = attribute(L"shadowdarkness"))
        if (const auto n = Int(*v)) shadow.SetDarkness(*n);
    if (const std::wstring* v = attribute(L"shadowposition")) {
        // Two numbers with one separator character between them, as in "1,1".
        size_t used = 0;
        const auto x = Decimal(*v, used);
        if (x && used + 1 < v->size()) {
            const auto y = Int(std::wstring_view(*v).substr(used + 1));
            if (*x >= INT32_MIN && *x <= INT32_MAX && y) shadow.SetPosition(static_cast<int>(*x), *y);
        }
    }
    if (const std::wstring* v = attribute(L"shadowcolor")) {
        std::wstring_view hex = *v;
        if (!hex.empty() && hex.front() == L'#') hex.remove_prefix(1);
        const std::wstring copy(hex);
        wchar_t* end = nullptr;
        const unsigned long color = std::wcstoul(copy.c_str(), &end, 16);
        if (end != copy.c_str()) shadow.SetColor(static_cast<uint32_t>(color));
    }
    return true;
}
