#pragma once
// Whether every text of a laid-out window fits where it is drawn: each visible text measured
// in its own font and style against its control less the text padding, each control inside
// its parent, and no two controls of a layout on top of each other. A skin author runs it
// for every language (skin-preview --check-fit); the tests walk every language and window.

#include <string>
#include <vector>

#include "uilib/UIDefs.h"

namespace SkinUI {
class CControlUI;
class CManagerUI;
} // namespace SkinUI

namespace SkinPreview {

struct Misfit {
    std::wstring control; // its name, else its text
    std::string problem;  // one line for a person
};

// Looks at the visible controls under root; layout must have run.
std::vector<Misfit> CheckTextFit(SkinUI::CManagerUI& manager, SkinUI::CControlUI* root);

std::string Describe(const Misfit& misfit);

} // namespace SkinPreview
