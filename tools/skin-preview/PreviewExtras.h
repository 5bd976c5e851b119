#pragma once
// What skin-preview adds on top of building a window: a chosen tab page, attributes a window
// controller would set, and the animated controls shown still.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "uilib/SkinBuilder.h"

namespace SkinUI {
class CControlUI;
}

namespace SkinPreview {

struct Extras {
    int page = -1;
    // (control name, "attribute=value")
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    // A code of the language table: its strings from the skin's "language.json", its item
    // in "languageCombo".
    std::string language;
};

// Takes "--page N", "--attr NAME:ATTRIBUTE=VALUE" or "--language CODE" (value = the next
// argument); false for any other argument.
bool ParseExtra(std::string_view arg, const char* value, Extras& extras);

// Loads the language, selects the page and sets the attributes; false (with a message) when
// the language, a named control or the page does not exist.
bool ApplyExtras(SkinUI::CControlUI* root, const Extras& extras);

// Builds "SequenceLabel" and "SequenceButton" as a plain label and button; their frame
// pattern, kept as a custom attribute, gives them their first frame as background.
class AnimatedAsPlain : public SkinUI::IDialogBuilderCallback {
public:
    SkinUI::ControlPtr CreateControl(std::wstring_view tag) override;
};

} // namespace SkinPreview
