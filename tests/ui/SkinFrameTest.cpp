// The frame shared by the installer's windows: its descriptor and the shadow its skin asks for.
#include <gtest/gtest.h>

#include <string>

#include "LiveWindowSupport.h"
#include "ui/SkinFrame.h"

namespace {

TEST(SkinDescriptor, TheClassNameIsTheMarkupNameUpToItsLastDot)
{
    const SkinDescriptor main = SkinDescriptor::ForMarkup(L"MainWnd.xml");
    EXPECT_EQ(main.skinSource, SkinUI::SkinSource::ArchiveResource);
    EXPECT_EQ(main.resourceId, 147);
    EXPECT_TRUE(main.skinDirectory.empty());
    EXPECT_EQ(main.windowClassName, L"MainWnd");
    // Only the last dot decides, so "a.b.xml" keeps "a.b", and a name without a dot is used whole.
    EXPECT_EQ(SkinDescriptor::ForMarkup(L"a.b.xml").windowClassName, L"a.b");
    EXPECT_EQ(SkinDescriptor::ForMarkup(L"NoDot").windowClassName, L"NoDot");
}

class SkinFrameTest : public SkinUITest::LiveWindowTest {
protected:
    // A frame built from markup text with the given root attributes.
    std::unique_ptr<CSkinFrame> Open(const std::wstring& rootAttributes)
    {
        SkinDescriptor descriptor;
        descriptor.skinSource = SkinUI::SkinSource::Folder;
        // markupName carries the markup text itself: a 200 x 100 window whose root takes the given
        // attributes.
        descriptor.markupName = L"<Window size=\"200,100\" " + rootAttributes + L"><VerticalLayout/></Window>";
        descriptor.windowClassName = L"Frame";
        auto frame = std::make_unique<CSkinFrame>(System(), descriptor);
        EXPECT_FALSE(frame->Create({}, L"frame").IsNull());
        return frame;
    }
};

TEST_F(SkinFrameTest, OnlyShowShadowTrueInAnyCaseConfiguresTheShadow)
{
    const std::wstring shadow = L"shadowsize=\"6\" shadowsharpness=\"10\" shadowdarkness=\"20\" shadowposition=\"1,1\" "
                                L"shadowcolor=\"#26003B76\"";
    struct Case {
        const wchar_t* show;
        bool configured;
    };
    // Only "true", in any letter case, configures the shadow; "yes" and an empty value leave every
    // parameter at its default.
    for (const Case c : {Case{L"true", true}, Case{L"TRUE", true}, Case{L"yes", false}, Case{L"", false}}) {
        SCOPED_TRACE(std::string(c.show, c.show + std::wcslen(c.show)));
        auto frame = Open(std::wstring(L"showshadow=\"") + c.show + L"\" " + shadow);
        const ShadowParameters& p = frame->GetShadow().GetParameters();
        // Default-constructed parameters hold the values an unconfigured shadow keeps.
        const ShadowParameters defaults;
        EXPECT_EQ(p.size, c.configured ? 6 : defaults.size);
        EXPECT_EQ(p.sharpness, c.configured ? 10 : defaults.sharpness);
        EXPECT_EQ(p.darkness, c.configured ? 20 : defaults.darkness);
        EXPECT_EQ(p.xOffset, c.configured ? 1 : defaults.xOffset);
        EXPECT_EQ(p.color, c.configured ? 0x26003B76u : defaults.color);
    }
}

TEST_F(SkinFrameTest, WithoutACompositorTheWindowWorksWithoutAShadow)
{
    // The dummy driver has no layered windows: no shadow window, the frame is still whole.
    if (!CSkinFrame::SetupShadowClass()) GTEST_SKIP() << "another suite of this process set shadows up";
    auto frame = Open(L"showshadow=\"true\" shadowsize=\"6\"");
    frame->ShowWindow(true, false);
    Pump();
    // With no layered window the status stays 0 after the frame is shown, while the root and the
    // class name are still in place.
    EXPECT_EQ(frame->GetShadow().GetStatus(), 0);
    EXPECT_NE(frame->GetManager().GetRoot(), nullptr);
    EXPECT_EQ(frame->GetWindowClassName(), L"Frame");
}

} // namespace
