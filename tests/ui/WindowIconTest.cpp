// The window icon travels in the program as resource 145.
#include <gtest/gtest.h>

#include "uilib/ImageDecoder.h"
#include "uilib/ModuleResources.h"

namespace {

TEST(WindowIcon, EmbeddedAsResource145)
{
    const auto bytes = SkinUI::FindModuleResource(L"ICON", 145);
    ASSERT_FALSE(bytes.empty());
    const auto image = SkinUI::DecodeImageBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitmap.width, 64);
    EXPECT_EQ(image->bitmap.height, 64);
}

} // namespace
