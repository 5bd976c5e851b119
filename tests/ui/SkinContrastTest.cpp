// Every text of the skin's windows against what is painted behind it, and the edges a person
// must find against the white they sit on: texts at least 4.5:1 (3:1 when large), edges at
// least 3:1. The backgrounds are the painted pixels with the text taken away, so a gradient
// or an image behind a text counts where it is lightest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LiveWindowSupport.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ContainerUI.h"
#include "uilib/EditUI.h"
#include "uilib/LabelUI.h"
#include "uilib/OptionUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/SkinResources.h"
#include "uilib/TabLayoutUI.h"
#include "utils/StringUtils.h"

namespace {

using SkinUI::RECT;
using SkinUITest::MarkupWindow;

// Turns one 8-bit sRGB channel into linear light as relative luminance defines it: values up to
// 0.03928 are divided by 12.92, and larger ones follow the 2.4 power curve.
double Channel(uint32_t pixel, int shift)
{
    const double v = ((pixel >> shift) & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb)
{
    // Red, green and blue come from bits 16, 8 and 0, and any alpha above bit 24 is ignored.
    return 0.2126 * Channel(rgb, 16) + 0.7152 * Channel(rgb, 8) + 0.0722 * Channel(rgb, 0);
}

double Contrast(uint32_t a, uint32_t b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The +0.05 bounds the ratio: white on black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastTest, FollowsTheDefinitionOfRelativeLuminance)
{
    const struct {
        uint32_t a, b;
        double expected;
    } cases[] = {
        {0xFFFFFF, 0x000000, 21.0}, {0xFFFFFF, 0xFFFFFF, 1.0}, {0x767676, 0xFFFFFF, 4.54}, {0xDCDFE4, 0xFFFFFF, 1.33}};
    // For 0x767676, each channel 118/255 ≈ 0.463 becomes ≈ 0.181 in linear light, and 1.05 / 0.231
    // ≈ 4.54.
    for (const auto& c : cases) EXPECT_NEAR(Contrast(c.a, c.b), c.expected, 0.01) << std::hex << c.a;
}

class SkinContrastTest : public SkinUITest::LiveWindowTest {
protected:
    void SetUp() override { SkinUI::SetArchiveFormat7z(true); }

    std::unique_ptr<MarkupWindow> OpenSkin(const wchar_t* markup)
    {
        auto window = std::make_unique<MarkupWindow>(System(), markup);
        window->source = SkinUI::SkinSource::ArchiveResource;
        window->resourceId = 147;
        // Pumps once after opening, so layout and the first paint are done before a caller
        // searches the window or takes a snapshot.
        EXPECT_FALSE(window->Open().IsNull());
        Pump();
        return window;
    }

    platform::PixelImage Painted(MarkupWindow& window)
    {
        // Invalidating the whole manager and pumping forces a fresh paint, so the snapshot
        // reflects text changes made just before.
        window.GetManager().Invalidate();
        Pump();
        return System().Snapshot(window.GetHWND());
    }

    // The lowest contrast between `colour` and the pixels of `area` behind the text: where the
    // painting with the text differs from the one without it.
    static double LowestContrast(const platform::PixelImage& with, const platform::PixelImage& without,
                                 const RECT& area, uint32_t colour)
    {
        // Starts at 21, the highest ratio possible, so an area where no pixel changed passes.
        double lowest = 21;
        // The area is clipped to the snapshot, so a control partly outside it is read only where
        // it is painted.
        for (int y = std::max(0, area.top); y < std::min(with.height, area.bottom); ++y)
            for (int x = std::max(0, area.left); x < std::min(with.width, area.right); ++x)
                if ((with.At(x, y) & 0xFFFFFF) != (without.At(x, y) & 0xFFFFFF))
                    lowest = std::min(lowest, Contrast(without.At(x, y) & 0xFFFFFF, colour & 0xFFFFFF));
        return lowest;
    }

    static void ForEachShown(SkinUI::CControlUI* control, const std::function<void(SkinUI::CControlUI&)>& visit)
    {
        // A hidden control is skipped together with its whole subtree.
        if (!control || !control->IsVisible()) return;
        visit(*control);
        // Containers are found by interface rather than by type, and their items are visited in
        // order.
        if (auto* container = static_cast<SkinUI::IContainerUI*>(control->GetInterface(L"IContainer")))
            for (int i = 0; i < container->GetCount(); ++i) ForEachShown(container->GetItemAt(i), visit);
    }

    // Every shown text of the window as painted now: the text's line, with the text and
    // without it.
    void CheckTexts(MarkupWindow& window, const std::string& where)
    {
        SkinUI::CManagerUI& manager = window.GetManager();
        std::vector<SkinUI::CLabelUI*> labels;
        ForEachShown(manager.GetRoot(), [&](SkinUI::CControlUI& control) {
            auto* label = static_cast<SkinUI::CLabelUI*>(control.GetInterface(L"Label"));
            auto* edit = static_cast<SkinUI::CEditUI*>(control.GetInterface(L"Edit"));
            // An empty edit that shows a tip counts as text and is measured in the tip colour.
            const bool tip = edit && control.GetText().empty() && !edit->GetTipValue().empty();
            // Disabled controls are left out.
            if (label && (!control.GetText().empty() || tip) && control.IsEnabled()) labels.push_back(label);
        });
        ASSERT_FALSE(labels.empty()) << where;
        for (SkinUI::CLabelUI* label : labels) {
            auto* edit = static_cast<SkinUI::CEditUI*>(label->GetInterface(L"Edit"));
            const bool tip = edit && label->GetText().empty();
            uint32_t colour = tip ? edit->GetTipValueColor() : label->GetTextColor();
            // A colour of 0 means none is set, so the manager's default font colour is what gets
            // painted.
            if (colour == 0) colour = manager.GetDefaultFontColor();
            const SkinUI::TFontInfo* font = manager.FindFontEntry(label->GetFont());
            const SkinUI::TFontInfo& info = font ? *font : manager.GetDefaultFontInfo();
            // Large text: 24 px, or 18.7 px bold.
            const bool large = info.iSize >= 24 || (info.bBold && info.iSize >= 19);
            const std::wstring text = label->GetText();
            const std::wstring tipText = edit ? edit->GetTipValue() : std::wstring();
            // The label is painted once with its text and again after the text and tip are
            // cleared; the pixels that differ between the two are the text.
            const platform::PixelImage with = Painted(window);
            label->SetText(L"");
            if (edit) edit->SetTipValue(L"");
            // Narrowing the area to inside the padding keeps changes outside the text rectangle
            // out of the search.
            RECT area = label->GetPos();
            const RECT padding = label->GetTextPadding();
            area.left += padding.left;
            area.top += padding.top;
            area.right -= padding.right;
            area.bottom -= padding.bottom;
            const double lowest = LowestContrast(with, Painted(window), area, colour);
            // The text is restored before the next label, so every later snapshot shows the whole
            // window.
            label->SetText(text);
            if (edit) edit->SetTipValue(tipText);
            EXPECT_GE(lowest, large ? 3.0 : 4.5)
                << where << ": \"" << Utils::WideToMultiByte(tip ? tipText : text, Utils::CP_UTF8) << "\" in #"
                << std::hex << (colour & 0xFFFFFF) << std::dec << ": " << lowest;
        }
    }
};

TEST_F(SkinContrastTest, EveryTextOfEveryPageAndBox)
{
    auto main = OpenSkin(L"MainWnd.xml");
    // What some installations show: the agreement and its tip.
    for (const wchar_t* name : {L"tipLbl", L"treatyCb", L"treatyBtn"}) main->Find(name)->SetVisible(true);
    auto* pages = static_cast<SkinUI::CTabLayoutUI*>(main->Find(L"mainTabLt"));
    auto* title = static_cast<SkinUI::CTabLayoutUI*>(main->Find(L"titleTabLt"));
    ASSERT_TRUE(pages && title);
    for (int page = 0; page < pages->GetCount(); ++page) {
        // The title tab follows the page and shows its second item only on page 1.
        pages->SelectItem(page);
        title->SelectItem(page == 1 ? 1 : 0);
        // As the window does: each page has its background.
        main->Find(L"winCtn")->SetBkImage(L"res\\mainWnd\\bg" + std::to_wstring(page + 1) + L".png");
        Pump();
        CheckTexts(*main, "MainWnd.xml page " + std::to_string(page));
    }
    for (const wchar_t* markup : {L"exitTipWnd.xml", L"NetworkTipWnd.xml", L"InstalledPathTipWnd.xml",
                                  L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml"}) {
        auto box = OpenSkin(markup);
        CheckTexts(*box, Utils::WideToMultiByte(markup, Utils::CP_UTF8));
    }
}

TEST_F(SkinContrastTest, CheckBoxAndEntryEdgesStandOutFromTheirPage)
{
    auto main = OpenSkin(L"MainWnd.xml");
    auto* pages = static_cast<SkinUI::CTabLayoutUI*>(main->Find(L"mainTabLt"));
    pages->SelectItem(1);
    main->Find(L"winCtn")->SetBkImage(L"res\\mainWnd\\bg2.png");
    Pump();
    // Clearing the texts leaves only box and frame pixels to measure, and lets the right end show
    // the page.
    for (const wchar_t* name : {L"createDSCb", L"createQSCb", L"installDirEdit"}) main->Find(name)->SetText(L"");
    // Unticked and ticked boxes, the entry's frame: the strongest pixel is the edge.
    const struct {
        const wchar_t* name;
        bool tick;
    } cases[] = {{L"createDSCb", false}, {L"createQSCb", true}, {L"installDirEdit", false}};
    for (const auto& c : cases) {
        SkinUI::CControlUI* control = main->Find(c.name);
        if (auto* option = static_cast<SkinUI::COptionUI*>(control->GetInterface(L"Option")))
            option->SetSelected(c.tick, false);
        const platform::PixelImage painted = Painted(*main);
        const RECT area = control->GetPos();
        // With its text gone, the control's right end shows the page behind it.
        const uint32_t page = painted.At(area.right - 2, (area.top + area.bottom) / 2) & 0xFFFFFF;
        // Starts at 1, the lowest ratio possible, and keeps the highest value found.
        double strongest = 1;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < std::min(area.right - 4, area.left + 40); ++x)
                strongest = std::max(strongest, Contrast(painted.At(x, y) & 0xFFFFFF, page));
        EXPECT_GE(strongest, 3.0) << Utils::WideToMultiByte(c.name, Utils::CP_UTF8);
    }
}

} // namespace
