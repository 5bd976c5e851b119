/*
 * Turns the extra command-line options into an Extras value and applies it to a built control
 * tree. ParseExtra checks only each option's syntax; ApplyExtras later resolves names, the
 * language code and the page against the tree, and reports each failure on stderr. The tree walks
 * hand FindControl a callback and its state through a void*. AnimatedAsPlain supplies plain
 * controls for the sequence tags.
 */
#include "PreviewExtras.h"

#include <cstdio>
#include <cstdlib>

#include "language/LanguageSelection.h"
#include "language/LanguageTable.h"
#include "ui/SequenceFrames.h"
#include "uilib/ButtonUI.h"
#include "uilib/ComboUI.h"
#include "uilib/ContainerUI.h"
#include "uilib/LabelUI.h"
#include "uilib/TabLayoutUI.h"
#include "uilib/ValueParsers.h"
#include "utils/StringUtils.h"

namespace SkinPreview {

namespace {

std::wstring Wide(std::string_view text)
{
    return Utils::MultiByteToWide(std::string(text), Utils::CP_UTF8);
}

struct LargestTab {
    SkinUI::CTabLayoutUI* tab = nullptr;
};

SkinUI::CControlUI* FindLargestTab(SkinUI::CControlUI* control, void* data)
{
    auto* found = static_cast<LargestTab*>(data);
    auto* tab = static_cast<SkinUI::CTabLayoutUI*>(control->GetInterface(L"TabLayout"));
    // Strict > keeps the first tab met among equal counts: with tabs of 3, 5 and 5 pages in walk
    // order, the second one is kept.
    if (tab && (!found->tab || tab->GetCount() > found->tab->GetCount())) found->tab = tab;
    return nullptr;
}

SkinUI::CControlUI* ShowFirstFrame(SkinUI::CControlUI* control, void*)
{
    // A control with a frame pattern gets frame 0 of it as its background, so the sequence
    // controls paint still.
    if (const std::wstring* pattern = control->GetCustomAttribute(L"sequencebkimage"))
        control->SetAttribute(L"bkimage", SkinUI::FormatFrameName(*pattern, 0));
    return nullptr;
}

SkinUI::CControlUI* FindNamed(SkinUI::CControlUI* root, const std::wstring& name)
{
    return root->FindControl(
        [](SkinUI::CControlUI* c, void* wanted) -> SkinUI::CControlUI* {
            return c->GetName() == *static_cast<const std::wstring*>(wanted) ? c : nullptr;
        },
        const_cast<std::wstring*>(&name), SkinUI::UIFIND_ME_FIRST);
}

bool ApplyLanguage(SkinUI::CControlUI* root, const std::string& code)
{
    const int index = Language::LanguageIndexOfCode(code);
    if (index < 0) {
        std::fprintf(stderr, "skin-preview: %s is no code of the language table\n", code.c_str());
        return false;
    }
    const std::optional<std::string> file = Language::ReadLanguageFile();
    if (!file) {
        std::fprintf(stderr, "skin-preview: the skin has no usable language.json\n");
        return false;
    }
    Language::SetLanguage(index, L"", file);
    // A missing languageCombo, or one that is not a Combo, is not an error; the strings are loaded
    // either way.
    if (SkinUI::CControlUI* combo = FindNamed(root, L"languageCombo"))
        if (auto* list = static_cast<SkinUI::CComboUI*>(combo->GetInterface(L"Combo"))) list->SelectItem(index, false);
    return true;
}

} // namespace

bool ParseExtra(std::string_view arg, const char* value, Extras& extras)
{
    if (!value) return false;
    if (arg == "--page") {
        char* end = nullptr;
        const long page = std::strtol(value, &end, 10);
        // Rejects an empty value, trailing characters and anything outside 0..1000: "12" gives
        // page 12, while "12x" and "-1" return false.
        if (*value == '\0' || *end != '\0' || page < 0 || page > 1000) return false;
        extras.page = static_cast<int>(page);
        return true;
    }
    if (arg == "--language") {
        extras.language = value;
        return true;
    }
    if (arg == "--attr") {
        const std::wstring text = Wide(value);
        const size_t colon = text.find(L':');
        // The name must be non-empty and an '=' must follow the first colon: "title:text=a:b"
        // stores ("title", "text=a:b").
        if (colon == std::wstring::npos || colon == 0 || text.find(L'=', colon) == std::wstring::npos) return false;
        extras.attributes.emplace_back(text.substr(0, colon), text.substr(colon + 1));
        return true;
    }
    return false;
}

bool ApplyExtras(SkinUI::CControlUI* root, const Extras& extras)
{
    // Attributes are set last, so an --attr on bkimage overrides the first frame set by this walk;
    // a failure returns at once with the earlier steps left applied.
    root->FindControl(&ShowFirstFrame, nullptr, SkinUI::UIFIND_ME_FIRST);
    if (!extras.language.empty() && !ApplyLanguage(root, extras.language)) return false;
    if (extras.page >= 0) {
        LargestTab largest;
        root->FindControl(&FindLargestTab, &largest, SkinUI::UIFIND_ME_FIRST);
        if (!largest.tab || !largest.tab->SelectItem(extras.page, false)) {
            std::fprintf(stderr, "skin-preview: the skin has no page %d\n", extras.page);
            return false;
        }
    }
    for (const auto& [name, assignment] : extras.attributes) {
        SkinUI::CControlUI* control = FindNamed(root, name);
        if (!control) {
            std::fprintf(stderr, "skin-preview: no control named %s\n",
                         Utils::WideToMultiByte(name, Utils::CP_UTF8).c_str());
            return false;
        }
        // ParseExtra required an '=' after the colon, so this find always succeeds; the value
        // after the first '=' may itself contain '='.
        const size_t equals = assignment.find(L'=');
        control->SetAttribute(assignment.substr(0, equals), assignment.substr(equals + 1));
    }
    return true;
}

SkinUI::ControlPtr AnimatedAsPlain::CreateControl(std::wstring_view tag)
{
    // Tags are matched case-insensitively; any other tag gets nullptr, so this callback builds
    // nothing for it.
    if (SkinUI::EqualsIgnoreCase(tag, L"SequenceLabel")) return SkinUI::MakeControl<SkinUI::CLabelUI>();
    if (SkinUI::EqualsIgnoreCase(tag, L"SequenceButton")) return SkinUI::MakeControl<SkinUI::CButtonUI>();
    return nullptr;
}

} // namespace SkinPreview
