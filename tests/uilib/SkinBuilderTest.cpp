/*
 * Tests of CSkinBuilder turning markup text into a control tree owned by a headless manager. Each
 * test builds either through SkinUITest::Window::Build, which attaches the root on success, or
 * through a bare CSkinBuilder::Create, then looks controls up by name through the manager. Before
 * each test the fixture points the framework at an empty scratch folder, so file lookups such as
 * Include and missing files resolve there and the language-string table starts empty. Callbacks
 * supply controls for tags the builder does not know and record which tags reached them.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "uilib/ButtonUI.h"
#include "uilib/LanguageStrings.h"
#include "uilib/OptionUI.h"
#include "uilib/OtherControls.h"
#include "uilib/SkinBuilder.h"
#include "uilib/TabLayoutUI.h"

namespace {

using namespace SkinUI;
using SkinUITest::Window;

class SkinBuilderTest : public ::testing::Test {
protected:
    // UseSkinFolder also drops any archive and language strings a previous test left in the
    // process-wide state.
    void SetUp() override { SkinUITest::UseSkinFolder(folder.Path()); }
    SkinUITest::ScratchFolder folder;
};

// Records every tag the builder hands over, in order, and returns a label only for "SequenceLabel"
// while giveControls is true; a null return makes the builder drop that element.
struct SequenceCallback : IDialogBuilderCallback {
    bool giveControls = true;
    std::vector<std::wstring> asked;
    ControlPtr CreateControl(std::wstring_view tag) override
    {
        asked.emplace_back(tag);
        // && binds tighter than ?:, so this reads (giveControls && tag == L"SequenceLabel") ?
        // label : nullptr.
        return giveControls && tag == L"SequenceLabel" ? MakeControl<CLabelUI>() : nullptr;
    }
};

// Tag names are matched without regard to case ("vbox", "LABEL"), short aliases map to full class
// names, and a Window element nested inside the tree is not built.
TEST_F(SkinBuilderTest, TagTableIsCaseInsensitiveAndCoversUnusedControls)
{
    Window w(200, 200);
    CControlUI* root =
        w.Build(L"<Window><vbox name=\"v\"><hbox name=\"h\"/><LABEL name=\"l\"/><Slider name=\"s\"/><Combo name=\"c\"/>"
                L"<ComboBox name=\"cb\"/><List name=\"li\"/><TreeView name=\"t\"><TreeNode name=\"n\"/></TreeView>"
                L"<GifAnim name=\"g\"/><Text name=\"tx\"/><Window name=\"skipped\"/></vbox></Window>");
    ASSERT_NE(root, nullptr);
    // The outer Window element configures the manager rather than becoming a control, so the root
    // is the vbox.
    EXPECT_EQ(root->GetClass(), L"VerticalLayout");
    EXPECT_EQ(w.manager.FindControl(L"h")->GetClass(), L"HorizontalLayout");
    EXPECT_EQ(w.manager.FindControl(L"l")->GetClass(), L"Label");
    EXPECT_NE(w.Find<CProgressUI>(L"s"), nullptr); // a slider paints as a progress bar
    // GetClass still reports Slider, although the dynamic_cast above shows it derives from
    // CProgressUI.
    EXPECT_EQ(w.manager.FindControl(L"s")->GetClass(), L"Slider");
    EXPECT_EQ(w.manager.FindControl(L"cb")->GetClass(), L"Combo");
    // A Combo is a container, so its items would be its children.
    EXPECT_NE(w.manager.FindControl(L"c")->GetInterface(L"IContainer"), nullptr);
    // The TreeNode is built as a child of the TreeView that encloses it.
    EXPECT_EQ(w.manager.FindControl(L"n")->GetParent(), w.manager.FindControl(L"t"));
    // The nested Window element is skipped, so its name is never registered with the manager.
    EXPECT_EQ(w.manager.FindControl(L"skipped"), nullptr);
}

TEST_F(SkinBuilderTest, UnknownTagsGoToTheCallbackOrVanishWithTheirChildren)
{
    SequenceCallback callback;
    Window w(200, 200);
    const std::wstring markup =
        L"<Window><VerticalLayout><SequenceLabel name=\"anim\"/><SequenceButton name=\"sb\"><Label name=\"inner\"/>"
        L"</SequenceButton><Label name=\"after\"/></VerticalLayout></Window>";
    // SequenceButton gets null from the callback, so it is skipped together with its child
    // "inner", while the sibling "after" is still built.
    ASSERT_NE(w.Build(markup, &callback), nullptr);
    EXPECT_NE(w.manager.FindControl(L"anim"), nullptr);
    EXPECT_EQ(w.manager.FindControl(L"sb"), nullptr);
    EXPECT_EQ(w.manager.FindControl(L"inner"), nullptr);
    EXPECT_NE(w.manager.FindControl(L"after"), nullptr);
    // Only the two unknown tags reach the callback, in document order; known tags such as Label
    // never do.
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"SequenceLabel", L"SequenceButton"}));

    // Without a callback every unknown tag is dropped, yet the build still succeeds.
    Window bare(200, 200);
    ASSERT_NE(bare.Build(markup), nullptr);
    EXPECT_EQ(bare.manager.FindControl(L"anim"), nullptr);
    EXPECT_NE(bare.manager.FindControl(L"after"), nullptr);
}

// Records the parent's child count when the container's own attribute arrives.
struct ProbeCallback : IDialogBuilderCallback {
    // Stays -1 when the "probe" attribute is never applied.
    int countAtAttribute = -1;
    ControlPtr CreateControl(std::wstring_view tag) override
    {
        if (tag != L"Probe") return nullptr;
        // A container that notes its own child count when its "probe" attribute is set and then
        // passes the attribute on to the base.
        struct Probe : CContainerUI {
            int* seen;
            explicit Probe(int* s) : seen(s) {}
            void SetAttribute(std::wstring_view name, std::wstring_view value) override
            {
                // GetCount at this moment shows whether the child elements are already attached.
                if (name == L"probe") *seen = GetCount();
                CContainerUI::SetAttribute(name, value);
            }
        };
        return MakeControl<Probe>(&countAtAttribute);
    }
};

TEST_F(SkinBuilderTest, ChildrenAreAttachedBeforeTheContainersAttributes)
{
    ProbeCallback callback;
    Window w(100, 100);
    ASSERT_NE(w.Build(L"<Window><Probe probe=\"1\"><Label/><Label/></Probe></Window>", &callback), nullptr);
    // A count of 2 means both Labels were attached before the container's attributes were applied.
    EXPECT_EQ(callback.countAtAttribute, 2);
}

// Only the exact lowercase text "true" turns a child into its container's cover. "TRUE" leaves the
// child in the list and keeps the attribute as a custom one.
TEST_F(SkinBuilderTest, CoverNeedsTheExactTextTrue)
{
    Window w(100, 100);
    CControlUI* root =
        w.Build(L"<Window><VerticalLayout><Label name=\"c1\" cover=\"true\"/><Label name=\"c2\" cover=\"TRUE\"/>"
                L"</VerticalLayout></Window>");
    ASSERT_NE(root, nullptr);
    auto* container = static_cast<IContainerUI*>(root->GetInterface(L"IContainer"));
    EXPECT_EQ(root->GetCover(), w.manager.FindControl(L"c1"));
    // c1 became the cover and is no longer an item, so c2 is the only child left.
    EXPECT_EQ(container->GetCount(), 1);
    EXPECT_EQ(container->GetItemAt(0), w.manager.FindControl(L"c2"));
    // The attribute keeps the value exactly as written, "TRUE", as a custom attribute.
    EXPECT_EQ(*w.manager.FindControl(L"c2")->GetCustomAttribute(L"cover"), L"TRUE");
}

TEST_F(SkinBuilderTest, ChildOfALeafEndsTheBuildWithNull)
{
    Window w(100, 100);
    CSkinBuilder builder;
    // A Label cannot hold children, so the nested Label makes the whole Create return null rather
    // than dropping just that child.
    EXPECT_EQ(builder.Create(L"<Window><Label><Label/></Label></Window>", nullptr, &w.manager), nullptr);
}

TEST_F(SkinBuilderTest, ResourceElementsFillTheManagerTables)
{
    Window w(100, 100);
    // Upper-case element and attribute names (FONT, ID, Bold) are accepted. The default element
    // gives every Button a starting attribute list, and MultiLanguage stores the string "seven"
    // under the id 7.
    ASSERT_NE(w.Build(L"<Window><FONT ID=\"3\" name=\"Sans\" size=\"20\" Bold=\"TRUE\" default=\"true\"/>"
                      L"<Font id=\"-1\" name=\"Nothing\"/><Font id=\"4\"/>"
                      L"<default name=\"Button\" value=\"text=&quot;from default&quot; name=&quot;x&quot;\"/>"
                      L"<MultiLanguage id=\"7\" value=\"seven\"/>"
                      L"<VerticalLayout><Button name=\"b\"/><Button text=\"own\" name=\"b2\"/></VerticalLayout>"
                      L"</Window>"),
              nullptr);
    const TFontInfo* font = w.manager.FindFontEntry(3);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->iSize, 20);
    EXPECT_TRUE(font->bBold);
    EXPECT_EQ(w.manager.GetDefaultFontInfo().sFontName, L"Sans");
    // A font with id -1 is not stored.
    EXPECT_EQ(w.manager.FindFontEntry(-1), nullptr);
    // A font with an id but no name is not stored either.
    EXPECT_EQ(w.manager.FindFontEntry(4), nullptr);
    // The default list comes first, the element's own attributes after it.
    EXPECT_EQ(w.manager.FindControl(L"b2")->GetText(), L"own");
    // b sets no text of its own, so the text from the default list stays.
    EXPECT_EQ(w.manager.FindControl(L"b")->GetText(), L"from default");
    EXPECT_EQ(w.manager.FindControl(L"x"), nullptr); // the element's name replaced the default one
    // Language strings are looked up by the id text as written in the markup.
    ASSERT_NE(FindLanguageString(L"7"), nullptr);
    EXPECT_EQ(*FindLanguageString(L"7"), L"seven");
}

TEST_F(SkinBuilderTest, WindowAttributesGoToTheManager)
{
    Window w(100, 100);
    // Window attribute names are matched without regard to case. showshadow appears twice, and the
    // check below shows the first value is the one kept.
    ASSERT_NE(w.Build(L"<window Size=\"320,240\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\" roundcorner=\"5,5\" "
                      L"defaultfontcolor=\"#FF112233\" showshadow=\"true\" showshadow=\"false\"><Control/></window>"),
              nullptr);
    // The size attribute resizes the host's client area.
    EXPECT_EQ(w.host.GetClientSize(), (SIZE{320, 240}));
    EXPECT_EQ(w.manager.GetCaptionRect(), (RECT{0, 0, 0, 40}));
    EXPECT_EQ(w.manager.GetSizeBox(), (RECT{4, 4, 4, 4}));
    EXPECT_EQ(w.manager.GetRoundCorner(), (SIZE{5, 5}));
    // The colour text #FF112233 is read as the hex value 0xFF112233.
    EXPECT_EQ(w.manager.GetDefaultFontColor(), 0xFF112233u);
    EXPECT_EQ(*w.manager.GetWindowCustomAttribute(L"showshadow"), L"true");
}

TEST_F(SkinBuilderTest, IncludeBuildsAnotherFileIntoTheParent)
{
    // part.xml holds one named label, and self.xml includes itself, so building it would repeat
    // without end unless the builder stops it.
    folder.Write("part.xml", "<Window><Label name=\"inc\"/></Window>");
    folder.Write("self.xml", "<Window><Include source=\"self.xml\"/><Label/></Window>");
    Window w(100, 100);
    // count="3" builds part.xml three times into v, which is the root here because the outer
    // Window element is not a control.
    CControlUI* root = w.Build(L"<Window><VerticalLayout name=\"v\"><Include source=\"part.xml\" count=\"3\"/>"
                               L"<Include source=\"self.xml\"/></VerticalLayout></Window>");
    ASSERT_NE(root, nullptr);
    // Three copies of part.xml, and a bounded number of the self-including file's labels.
    auto* container = static_cast<IContainerUI*>(root->GetInterface(L"IContainer"));
    // Included controls are added to the including container rather than under a Window of their
    // own.
    EXPECT_EQ(w.manager.FindControl(L"inc")->GetParent(), root);
    // The lower bound is three part.xml labels plus at least one from self.xml. The upper bound
    // allows up to 16 from the self-including file and shows that its recursion stops.
    EXPECT_GE(container->GetCount(), 4);
    EXPECT_LE(container->GetCount(), 3 + 16);
}

TEST_F(SkinBuilderTest, FailuresGiveNull)
{
    Window w(100, 100);
    CSkinBuilder builder;
    // Markup cut off inside an element name fails and reports its parse message.
    EXPECT_EQ(builder.Create(L"<Window><Label", nullptr, &w.manager), nullptr);
    EXPECT_EQ(builder.GetLastErrorMessage(), L"Error parsing element name");
    // A string that is not markup is taken as a file name, looked up in the empty scratch folder.
    EXPECT_EQ(builder.Create(L"missing.xml", nullptr, &w.manager), nullptr);
    EXPECT_EQ(builder.GetLastErrorMessage(), L"Error opening file");
    // A document holding only a resource element and no control gives null.
    EXPECT_EQ(builder.Create(L"<Window><Font id=\"1\" name=\"x\"/></Window>", nullptr, &w.manager), nullptr);
    std::wstring deep;
    // Ten thousand unclosed elements make input that is both malformed and very deep, and it must
    // still come back null.
    for (int i = 0; i < 10000; ++i) deep += L"<VerticalLayout>";
    EXPECT_EQ(builder.Create(L"<Window>" + deep, nullptr, &w.manager), nullptr);

    // Well-formed but nested deeper than a tree may be: refused, nothing freed twice.
    std::wstring nested;
    // Three hundred matched pairs are well formed but deeper than a tree may be nested.
    for (int i = 0; i < 300; ++i) nested += L"<VerticalLayout>";
    for (int i = 0; i < 300; ++i) nested += L"</VerticalLayout>";
    EXPECT_EQ(builder.Create(L"<Window>" + nested + L"</Window>", nullptr, &w.manager), nullptr);
}

TEST_F(SkinBuilderTest, SelectedInMarkupNotifiesBeforeAnyListener)
{
    Window w(100, 100);
    SkinUITest::NotificationLog log;
    CControlUI* root =
        w.Build(L"<Window><VerticalLayout><CheckBox name=\"cb\" selected=\"true\"/></VerticalLayout></Window>");
    ASSERT_NE(root, nullptr);
    // The log is attached only after Build, so it can see only notifications sent after that
    // point.
    w.manager.AddNotifier(&log);
    EXPECT_TRUE(w.Find<CCheckBoxUI>(L"cb")->IsSelected());
    // The checkbox is already selected, yet nothing from markup time reaches a listener added
    // later.
    EXPECT_EQ(log.Count(L"selectchanged"), 0u);
}

} // namespace
