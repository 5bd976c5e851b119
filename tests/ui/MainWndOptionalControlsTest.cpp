// The main window with the controls a skin may add and the shipped one lacks: the language
// combo and its strings, the second agreement box and the licence link, the product's name
// in the title, the finish animation and the arrow buttons. The skin is a small variant of
// the main window's markup, packed into the program's skin resource for the test's time.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "UiTestSupport.h"
#include "ui/SequenceAnimation.h"
#include "uilib/ComboUI.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ModuleResources.h"

namespace {

// The id under which SetUp swaps the test skin in for the shipped one and TearDown puts the
// shipped one back.
constexpr int kSkinResourceId = 147;

// A cut-down main window. Its fifteen combo items are in an order that puts Turkish at index 4 and
// German at index 5, as the tests expect. The %{n} tokens are filled from the language file. It
// also has both agreement boxes and the licence box, title labels in font 0 (size 12) and font 1
// (size 24), the arrow buttons, and a three-frame SequenceLabel on the last page.
const char* const kMarkup = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="600,400">
  <Font id="0" name="微软雅黑" size="12" default="true" />
  <Font id="1" name="微软雅黑" size="24" />
  <VerticalLayout name="winCtn">
    <HorizontalLayout height="40">
      <TabLayout name="titleTabLt" width="150">
        <Control />
        <HorizontalLayout><Button name="backBtn" width="140" text="%{3}" textpadding="8,0,0,0" /></HorizontalLayout>
        <Control />
      </TabLayout>
      <Label name="softNameLbl" text="-" font="1" visible="false" />
      <Label name="bTitleLbl1" text="-" />
      <Control name="installLogo" width="10" />
      <Control />
      <Label name="lbLanguage" text="%{1}" textpadding="4,0,0,0" width="200" />
      <Combo name="languageCombo" width="20">
        <Label text="English" /><Label text="简体中文" /><Label text="繁體中文" /><Label text="Indonesia" />
        <Label text="Türkçe" /><Label text="Deutsch" /><Label text="Français" /><Label text="Español" />
        <Label text="Português" /><Label text="日本語" /><Label text="한국어" /><Label text="Polski" />
        <Label text="Nederlands" /><Label text="Italiano" /><Label text="Русский" />
      </Combo>
      <HorizontalLayout name="titleGrpCtn" width="40"><Button name="closebtn" width="30" /></HorizontalLayout>
    </HorizontalLayout>
    <TabLayout name="mainTabLt">
      <VerticalLayout>
        <Button name="defaultInstallBtn" height="40" text="install" />
        <Button name="customeBtn" height="30" text="custom" />
        <Label name="tipLbl" height="20" visible="false" />
        <CheckBox name="treatyCb" height="20" selected="true" />
        <CheckBox name="serviceCb" height="20" selected="true" />
        <CheckBox name="treatyBtn" height="20" selected="true" text="licence" />
        <Button name="ableftBtn" height="20" text="&lt;" />
        <Button name="abrightBtn" height="20" text="&gt;" />
      </VerticalLayout>
      <VerticalLayout>
        <Label name="lbInstallPath" text="%{2}" width="300" height="20" />
        <Edit name="installDirEdit" height="30" />
        <Button name="customeInstallBtn" height="40" />
      </VerticalLayout>
      <VerticalLayout>
        <Label name="progressLb" height="20" />
        <Progress name="installPrg" height="8" foreimage="res\mainWnd\installPrg2.png" />
      </VerticalLayout>
      <VerticalLayout>
        <SequenceLabel name="finishedLbl" height="40" sequencebkimage="done%d.png" sequencecount="3" sequencespan="10" />
        <Button name="openProduceBtn" height="40" />
      </VerticalLayout>
    </TabLayout>
  </VerticalLayout>
</Window>)";

// Strings 1 to 3 in three of the languages; string 3 has no Turkish text.
const char* const kLanguageFile = R"([
  {"id": 1, "en-US": "Language of the installer", "tr-TR": "Dil", "de-DE": "Sprache"},
  {"id": 2, "en-US": "Install path", "tr-TR": "Kurulum yolu", "de-DE": "Installationspfad"},
  {"id": 3, "en-US": "Back", "de-DE": "Zurück zur Auswahl"},
  "not an entry"
])";

// Each test opens the main window from this skin instead of the shipped one. The services set
// before Open() choose the language, locale, paths and product name the window sees.
class MainWndOptionalControlsTest : public MainWndTesting::MainWndFixture {
protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // The base fixture's SetUp runs first so that services exists before languageApplied is
        // hooked. The shipped resource is remembered before it is replaced so TearDown can restore
        // it.
        shipped = SkinUI::FindModuleResource(L"ZIPRES", kSkinResourceId);
        skin = SkinUITest::MakeArchive({{"MainWnd.xml", kMarkup}, {"language.json", kLanguageFile}},
                                       SkinUI::SkinArchive::Format::SevenZip);
        // Registered under the same type and id as the shipped skin, so the window's normal
        // resource lookup finds this archive.
        SkinUI::RegisterModuleResource(L"ZIPRES", kSkinResourceId, skin);
        SkinUI::SetSkinArchive(L"", false); // forgets the archive decoded before
        // Records every language index the window reports applying, in order; tests compare either
        // the whole sequence or its last entry.
        services.languageApplied = [this](int language) { applied.push_back(language); };
    }
    // Reverses SetUp. The window goes first while the test skin is still registered. Then the
    // shipped resource, the decoded archive and the loaded strings are reset, so later tests start
    // from the shipped skin.
    void TearDown() override
    {
        window.reset();
        SkinUI::RegisterModuleResource(L"ZIPRES", kSkinResourceId, shipped);
        SkinUI::SetSkinArchive(L"", false);
        SkinUI::ClearLanguageStrings();
    }
    SkinUI::CComboUI* Combo() { return static_cast<SkinUI::CComboUI*>(Find(L"languageCombo")->GetInterface(L"Combo")); }
    // Raw texts hold %{n} tokens, so labels are compared after substitution with the strings of
    // the current language.
    std::wstring Shown(const wchar_t* name) { return SkinUI::SubstituteLanguageTokens(Find(name)->GetText()); }
    bool Ticked(const wchar_t* name) { return Option(name)->IsSelected(); }

    // Points at the shipped skin's bytes found before the swap; they are only used to re-register
    // that skin in TearDown.
    std::span<const uint8_t> shipped;
    // Holds the 7z archive built from kMarkup and kLanguageFile.
    std::vector<uint8_t> skin;
    std::vector<int> applied;
};

TEST_F(MainWndOptionalControlsTest, TheComboStartsAtTheChosenLanguageWhoseCodeTheInstallationGets)
{
    struct Case {
        int configured;
        const char* locale;
        int index;
        const wchar_t* code;
        const wchar_t* label;
    };
    // configured is the -language index, with -1 meaning none. With none, the German locale
    // selects index 5 and the C locale falls back to index 0. An explicit 4 beats the German
    // locale. The label's text is the language file's entry 1 for the chosen code.
    for (const Case& c : {Case{4, "de_DE.UTF-8", 4, L"tr-TR", L"Dil"}, Case{-1, "de_DE.UTF-8", 5, L"de-DE", L"Sprache"},
                          Case{-1, "C", 0, L"en-US", L"Language of the installer"}}) {
        SCOPED_TRACE(c.index);
        services.language = c.configured;
        services.messagesLocale = c.locale;
        applied.clear();
        // Cleared each round because the fixture's lists persist across Open() calls.
        started.clear();
        Open();
        EXPECT_EQ(Combo()->GetCurSel(), c.index);
        EXPECT_EQ(window->GetLanguage(), c.index);
        // Only the last applied index is checked, since one start-up reports the language more
        // than once (see the reload test).
        EXPECT_EQ(applied.back(), c.index);
        EXPECT_EQ(Shown(L"lbLanguage"), c.label);
        InstallFromPageZero();
        ASSERT_EQ(started.size(), 1u);
        // The code handed to the installation matches the combo index, not the locale.
        EXPECT_EQ(started[0].languageCode, c.code);
    }
}

TEST_F(MainWndOptionalControlsTest, AnEarlierInstallationsRecordedLanguageIsSelected)
{
    SkinUITest::ScratchFolder scratch;
    const std::string earlier = (scratch.Path() / "旧版 Tessaly").string(); // not ASCII, as a user's folder may be
    // Created empty, so the first round sees the earlier folder without a config.ini.
    std::filesystem::create_directory(earlier);
    services.existingInstallPath = Utils::MultiByteToWide(earlier, Utils::CP_UTF8);
    services.installAnew = true; // straight on to the installation, with the recorded language
    services.language = -1;      // no -language: the earlier installation's language wins over the locale
    services.messagesLocale = "C";

    Open();
    // OnOpened examines the earlier installation. With installAnew set it goes straight to an
    // installation, which is why started holds one entry.
    window->OnOpened();
    Pump();
    EXPECT_EQ(Combo()->GetCurSel(), 0); // no config.ini: index 0

    // A recorded Language=de-DE maps to combo index 5, the position of Deutsch in the markup.
    scratch.Write("旧版 Tessaly/config.ini", std::string("[Install]\r\nLanguage=de-DE\r\n"));
    started.clear();
    Open();
    window->OnOpened();
    Pump();
    EXPECT_EQ(Combo()->GetCurSel(), 5);
    EXPECT_EQ(window->GetLanguage(), 5);
    EXPECT_EQ(Shown(L"lbInstallPath"), L"Installationspfad");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].languageCode, L"de-DE");

    // -language still wins over what the earlier installation recorded.
    services.language = 4;
    started.clear();
    Open();
    window->OnOpened();
    Pump();
    EXPECT_EQ(Combo()->GetCurSel(), 4);
    EXPECT_EQ(Shown(L"lbInstallPath"), L"Kurulum yolu");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].languageCode, L"tr-TR");
}

TEST_F(MainWndOptionalControlsTest, AnotherComboItemReloadsTheStringsAndFitsTheLabelsToThem)
{
    services.language = 0;
    Open();
    // Widths are measured with the English strings so the later languages can be compared against
    // them.
    const int englishLabel = Find(L"lbLanguage")->GetFixedWidth();
    const int englishBack = Find(L"backBtn")->GetFixedWidth();
    EXPECT_EQ(Shown(L"backBtn"), L"Back");

    // Index 4 is Turkish. Entry 3 has no tr-TR text, so backBtn gets an empty string and its width
    // shrinks to its 8-pixel left padding.
    Combo()->SelectItem(4);
    Pump();
    EXPECT_EQ(Shown(L"lbLanguage"), L"Dil");
    EXPECT_EQ(Shown(L"backBtn"), L""); // an entry without the language registers an empty text
    EXPECT_LT(Find(L"lbLanguage")->GetFixedWidth(), englishLabel);
    EXPECT_EQ(Find(L"backBtn")->GetFixedWidth(), 8); // nothing but its left text padding

    // Index 5 is German, whose back text is longer than the English one, so the button widens past
    // its English width.
    Combo()->SelectItem(5);
    Pump();
    EXPECT_EQ(Shown(L"backBtn"), L"Zurück zur Auswahl");
    EXPECT_GT(Find(L"backBtn")->GetFixedWidth(), englishBack);
    // At the start once through the combo's event and once more by the start-up itself.
    EXPECT_EQ(applied, (std::vector<int>{0, 0, 4, 5}));
    EXPECT_EQ(window->GetLanguage(), 5);
}

TEST_F(MainWndOptionalControlsTest, TheAgreementBoxesGateTheInstallButtons)
{
    Open();
    // Made visible by hand so the end of the test can show that ticking the boxes hides it.
    Find(L"tipLbl")->SetVisible(true);
    struct Step {
        const char* what;
        const wchar_t* box;
        bool ticked;
        bool link, custom, quick;
    };
    // Traced from both boxes ticked: clearing treaty disables custom while quick stays enabled;
    // also clearing service disables quick; ticking service alone re-enables quick; ticking treaty
    // again re-ticks the licence box and enables custom.
    const Step steps[] = {
        {"treaty off", L"treatyCb", false, false, false, true},
        {"service off", L"serviceCb", false, false, false, false},
        {"service on alone", L"serviceCb", true, false, false, true},
        {"treaty on", L"treatyCb", true, true, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Option(s.box)->SetSelected(s.ticked);
        Pump();
        EXPECT_EQ(Ticked(L"treatyBtn"), s.link);
        EXPECT_EQ(Find(L"customeBtn")->IsEnabled(), s.custom);
        EXPECT_EQ(Find(L"defaultInstallBtn")->IsEnabled(), s.quick);
    }
    EXPECT_FALSE(Find(L"tipLbl")->IsVisible());
}

TEST_F(MainWndOptionalControlsTest, TheLicenceLinkKeepsItsLookAndOpensTheAddressWhenThereIsOne)
{
    // The empty address runs first, and clicking the licence box opens nothing; the full address
    // is opened once. In both rounds the box stays ticked after the click.
    for (const wchar_t* address : {L"", L"https://example.org/licence"}) {
        services.licenceUrl = address;
        opened.clear();
        Open();
        ClickOn(L"treatyBtn");
        Pump();
        EXPECT_TRUE(Ticked(L"treatyBtn"));
        EXPECT_EQ(opened, *address ? std::vector<std::wstring>{address} : std::vector<std::wstring>{});
    }
}

TEST_F(MainWndOptionalControlsTest, TheTitleLabelsShowTheProductNameInTheirOwnFont)
{
    services.productName = L"Tessaly Pro";
    Open();
    SkinUI::CControlUI* title = Find(L"softNameLbl");
    SkinUI::CControlUI* small = Find(L"bTitleLbl1");
    // Both labels start as "-" in the markup; the product name replaces that text and their widths
    // are fitted to it.
    EXPECT_EQ(title->GetText(), L"Tessaly Pro");
    EXPECT_EQ(small->GetText(), L"Tessaly Pro");
    EXPECT_GT(small->GetFixedWidth(), 0);
    EXPECT_GT(title->GetFixedWidth(), small->GetFixedWidth()); // 24 against 12 pixels
    EXPECT_FALSE(title->IsVisible());

    // installLogo shows during the installation and is hidden again at success, when the large
    // title label appears.
    InstallFromPageZero();
    EXPECT_TRUE(Find(L"installLogo")->IsVisible());
    Event(IST_CODE_SUCCESS);
    EXPECT_TRUE(title->IsVisible());
    EXPECT_EQ(title->GetText(), L"Tessaly Pro");
    EXPECT_FALSE(Find(L"installLogo")->IsVisible());
}

TEST_F(MainWndOptionalControlsTest, TheFinishAnimatesAndTakesTheFinishedBarWhenItLiesBesideTheProgram)
{
    services.executableFolder = L"/opt/setup";
    // With the file absent, the bar keeps installPrg2.png from the markup. With installPrg3.png
    // present under the executable folder, the bar switches to it at success.
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside);
        existingFiles.clear();
        if (beside) existingFiles.insert(L"/opt/setup/res/mainWnd/installPrg3.png");
        Open();
        auto* bar = static_cast<SkinUI::CProgressUI*>(Find(L"installPrg")->GetInterface(L"Progress"));
        InstallFromPageZero();
        Event(IST_CODE_SUCCESS);
        EXPECT_EQ(bar->GetForeImage(), beside ? L"res\\mainWnd\\installPrg3.png" : L"res\\mainWnd\\installPrg2.png");
        // KillTimer returns true only if the timer was set, so this shows the finish started the
        // animation. Killing the timer also stops it before the next round.
        EXPECT_TRUE(window->GetManager().KillTimer(Find(L"finishedLbl"), SkinUI::kSequenceTimerKey));
    }
}

TEST_F(MainWndOptionalControlsTest, TheArrowButtonsRestartTheContainersTimer)
{
    Open();
    SkinUI::CControlUI* container = Find(L"winCtn");
    // Before any click no arrow timer exists. Each click must set it again, because every
    // KillTimer here removes it.
    EXPECT_FALSE(window->GetManager().KillTimer(container, CMainWnd::kArrowTimer));
    for (const wchar_t* arrow : {L"ableftBtn", L"abrightBtn"}) {
        ClickOn(arrow);
        Pump();
        EXPECT_TRUE(window->GetManager().KillTimer(container, CMainWnd::kArrowTimer));
    }
    // The arrows leave the page unchanged.
    EXPECT_EQ(window->GetCurrentPage(), CMainWnd::kQuickPage);
}

} // namespace
