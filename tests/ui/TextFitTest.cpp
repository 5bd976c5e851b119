// Every text of the shipped skin fits in every language of the table: each window and page
// built headless from skin/, the language's strings loaded from its "language.json", and
// every visible text measured against its control. The texts the window sets itself (the
// messages of the boxes) are tried in the boxes that show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PreviewExtras.h"
#include "TextFit.h"
#include "language/LanguageSelection.h"
#include "language/LanguageTable.h"
#include "language/WindowTexts.h"
#include "platform/canvas/Canvas.h"
#include "ui/ProgressDisplay.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/SkinBuilder.h"
#include "uilib/SkinResources.h"
#include "uilib/TabLayoutUI.h"
#include "uilib/WindowHost.h"
#include "utils/StringUtils.h"

namespace {

using Language::WindowText;

struct Window {
    const wchar_t* markup;
    int page;                 // of the main window's pages, else -1
    const wchar_t* textLabel; // a label whose text the program sets, else null
    std::vector<WindowText> texts;
};

const Window kWindows[] = {
    {L"MainWnd.xml", 0, nullptr, {}},
    {L"MainWnd.xml", 1, nullptr, {}},
    {L"MainWnd.xml", 2, L"progressLb", {WindowText::ProgressFormat, WindowText::ProgressLongWaitFormat}},
    {L"MainWnd.xml", 3, nullptr, {}},
    {L"MessageBox1Wnd.xml", -1, L"textLbl", {WindowText::ProductRunning}},
    {L"MessageBox2Wnd.xml",
     -1,
     L"textLbl",
     {WindowText::InvalidPath, WindowText::LowDiskSpace, WindowText::PoorNetwork, WindowText::InstallFailed}},
    {L"MessageBox1Wnd.xml", -1, L"captionLbl", {WindowText::MessageCaption, WindowText::TipCaption}},
    {L"NetworkTipWnd.xml", -1, nullptr, {}},
    {L"exitTipWnd.xml", -1, nullptr, {}},
    {L"InstalledPathTipWnd.xml", -1, nullptr, {}},
};

class TextFit : public testing::Test {
protected:
    void SetUp() override
    {
        SkinUI::SetSkinFolder(Utils::MultiByteToWide(SHIPPED_SKIN_DIR, Utils::CP_UTF8));
        languageFile = Language::ReadLanguageFile();
        ASSERT_TRUE(languageFile) << "the shipped skin has a language.json";
    }
    void TearDown() override { SkinUI::ClearLanguageStrings(); }

    // The misfits of one window in the language loaded now, its program-set label showing text.
    std::vector<std::string> Misfits(const Window& window, const std::string& code, const std::wstring& text)
    {
        SkinUI::HeadlessWindow host(600, 400);
        SkinUI::CManagerUI manager;
        manager.Init(&host, L"text-fit");
        SkinUI::CSkinBuilder builder;
        SkinPreview::AnimatedAsPlain animated;
        SkinUI::ControlPtr root = builder.Create(window.markup, &animated, &manager);
        if (!root) return {"the markup builds"};
        manager.AttachRoot(std::move(root));
        SkinPreview::Extras extras;
        extras.page = window.page;
        extras.language = code;
        if (window.textLabel) extras.attributes.emplace_back(window.textLabel, L"text=" + text);
        if (!SkinPreview::ApplyExtras(manager.GetRoot(), extras)) return {"the extras apply"};
        // On the quick and custom pages the title shows the back button's row (the window
        // shows the button itself on the custom page only).
        if (SkinUI::CControlUI* title = manager.FindControl(L"titleTabLt"))
            static_cast<SkinUI::CTabLayoutUI*>(title->GetInterface(L"TabLayout"))
                ->SelectItem(window.page == 1 ? 1 : 0, false);
        const SkinUI::SIZE size = host.GetClientSize();
        platform::Canvas canvas(size.cx, size.cy);
        manager.Paint(canvas, SkinUI::RECT{0, 0, size.cx, size.cy}); // lays the window out
        std::vector<std::string> found;
        for (const SkinPreview::Misfit& misfit : SkinPreview::CheckTextFit(manager, manager.GetRoot()))
            found.push_back(SkinPreview::Describe(misfit));
        return found;
    }

    std::optional<std::string> languageFile;
};

TEST_F(TextFit, EveryTextFitsInEveryLanguageAndWindow)
{
    for (std::string_view code : Language::kLanguageCodes) {
        for (const Window& window : kWindows) {
            const std::string where = std::string(code) + " " + Utils::WideToMultiByte(window.markup, Utils::CP_UTF8) +
                                      " page " + std::to_string(window.page);
            std::vector<std::wstring> texts;
            Language::SetLanguage(0, Utils::MultiByteToWide(std::string(code), Utils::CP_UTF8), languageFile);
            for (WindowText id : window.texts) {
                std::wstring text = Language::Text(id);
                // The formats as the label shows them, at the widest percent.
                if (id == WindowText::ProgressFormat || id == WindowText::ProgressLongWaitFormat)
                    text = FormatProgressText(text, 100, false);
                texts.push_back(text);
            }
            if (texts.empty()) texts.emplace_back();
            for (const std::wstring& text : texts)
                EXPECT_EQ(Misfits(window, std::string(code), text), std::vector<std::string>{}) << where;
        }
    }
}

TEST_F(TextFit, ATextTooLongForItsControlIsFound)
{
    // The check itself: a German text made far too long for the install button is reported.
    Language::SetLanguage(5, L"", languageFile);
    SkinUI::AddLanguageString(105, L"Jetzt sofort und ohne weitere Rückfrage installieren");
    const Window quick{L"MainWnd.xml", 0, nullptr, {}};
    const std::vector<std::string> found = Misfits(quick, "", L"");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("defaultInstallBtn"), std::string::npos) << found[0];
}

} // namespace
