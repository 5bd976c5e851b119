// The shadow's settings and the root Window attributes that configure it.
#include <gtest/gtest.h>

#include <map>

#include "ui/WindowShadow.h"

namespace {

// Builds a lookup over its own copy of the map; the std::less<> comparator lets find take a
// wstring_view without building a temporary wstring.
WindowAttributeLookup Attributes(const std::map<std::wstring, std::wstring, std::less<>>& values)
{
    return [values](std::wstring_view name) -> const std::wstring* {
        const auto it = values.find(name);
        // A hit is copied into this one thread_local string, so each returned pointer is valid
        // only until the next hit on the same thread; a miss returns nullptr and leaves the string
        // alone.
        static thread_local std::wstring copy;
        if (it == values.end()) return nullptr;
        copy = it->second;
        return &copy;
    };
}

TEST(WindowShadow, SkinAttributesConfigureTheShadow)
{
    CWindowShadow shadow;
    ASSERT_TRUE(ConfigureShadow(shadow, Attributes({{L"showshadow", L"TRUE"},
                                                    {L"shadowsize", L"6"},
                                                    {L"shadowsharpness", L"10"},
                                                    {L"shadowdarkness", L"20"},
                                                    {L"shadowposition", L"1,1"},
                                                    {L"shadowcolor", L"#26003B76"}})));
    // The six expected values follow the order of the attributes above, and the colour keeps its
    // leading alpha byte exactly as written.
    EXPECT_EQ(shadow.GetParameters(), (ShadowParameters{6, 10, 20, 1, 1, 0x26003B76}));
    // 12 pixels wider and higher, 5 up and left of the window.
    EXPECT_EQ(shadow.Origin(), std::make_pair(-5, -5));
    // The shape handed in is the outline of a 100 by 50 rectangle with rounded corners of 4.
    const ShadowBitmap bitmap = shadow.ComputeBitmap(100, 50, OutlineSpans(100, 50, RoundRectRegion(100, 50, 4, 4)));
    EXPECT_EQ(bitmap.width, 112);
    EXPECT_EQ(bitmap.height, 62);
}

TEST(WindowShadow, OnlyTrueEnablesAndBadValuesKeepTheDefaults)
{
    CWindowShadow shadow;
    // Only the word true, in either case, enables the shadow; otherwise ConfigureShadow returns
    // false and applies nothing, so the size stays 0.
    EXPECT_FALSE(ConfigureShadow(shadow, Attributes({{L"showshadow", L"yes"}, {L"shadowsize", L"6"}})));
    EXPECT_EQ(shadow.GetParameters().size, 0);
    EXPECT_FALSE(ConfigureShadow(shadow, Attributes({})));

    // Every value here is out of range or malformed: a size of 21, a negative sharpness, a
    // darkness of 256, a lone position number and an empty colour.
    EXPECT_TRUE(ConfigureShadow(shadow, Attributes({{L"showshadow", L"true"},
                                                    {L"shadowsize", L"21"},
                                                    {L"shadowsharpness", L"-1"},
                                                    {L"shadowdarkness", L"256"},
                                                    {L"shadowposition", L"1"},
                                                    {L"shadowcolor", L"#"}})));
    EXPECT_EQ(shadow.GetParameters(), ShadowParameters{}) << "every value refused, the defaults stay";
    // Each setter reports whether it took the value: 21 is refused as an offset, -20 and 20 are
    // taken, a size of -20 is taken and a darkness of -1 is refused.
    EXPECT_FALSE(shadow.SetPosition(0, 21));
    EXPECT_TRUE(shadow.SetPosition(-20, 20));
    EXPECT_TRUE(shadow.SetSize(-20));
    EXPECT_FALSE(shadow.SetDarkness(-1));
}

} // namespace
