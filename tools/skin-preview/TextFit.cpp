/*
 * Checks a laid-out control tree for text that would not fit and for children placed outside or
 * across each other, collecting each finding as a Misfit. CheckTextFit starts a recursive Walk at
 * a visible root. At each control, Walk measures label text through CheckText, then compares every
 * visible, non-empty, non-floating child with its parent's rectangle and, in linear layouts, with
 * earlier siblings. One vector, passed down by reference, gathers the results, and Describe turns
 * each into a line.
 */
#include "TextFit.h"

#include "platform/canvas/TextFont.h"
#include "uilib/ContainerUI.h"
#include "uilib/ControlUI.h"
#include "uilib/EditUI.h"
#include "uilib/LabelUI.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "utils/StringUtils.h"

namespace SkinPreview {

namespace {

using SkinUI::RECT;

std::string Narrow(std::wstring_view text)
{
    return Utils::WideToMultiByte(std::wstring(text), Utils::CP_UTF8);
}

// Formats as left,top,right,bottom, for example "10,20,110,40".
std::string RectText(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

// What the control shows as its text: an empty edit shows its hint.
std::wstring ShownText(SkinUI::CControlUI& control)
{
    std::wstring text = control.GetText();
    // The hint replaces only an empty text; a control without the Edit interface gets null here
    // and keeps its own text.
    if (auto* edit = static_cast<SkinUI::CEditUI*>(control.GetInterface(L"Edit")); edit && text.empty())
        text = edit->GetTipValue();
    // Tokens are substituted so the measured text is what the current language actually draws.
    return SkinUI::SubstituteLanguageTokens(text);
}

std::wstring ControlName(SkinUI::CControlUI& control)
{
    // A control without a name is reported by its shown text instead.
    return control.GetName().empty() ? ShownText(control) : control.GetName();
}

void CheckText(SkinUI::CManagerUI& manager, SkinUI::CControlUI& control, std::vector<Misfit>& misfits)
{
    auto* label = static_cast<SkinUI::CLabelUI*>(control.GetInterface(L"Label"));
    // Only labels carry the text padding, font and style needed to measure against.
    if (!label) return;
    const std::wstring text = ShownText(control);
    if (text.empty()) return;
    const RECT pos = control.GetPos();
    const RECT padding = label->GetTextPadding();
    // For example, a control 100 wide with padding 4 left and 6 right leaves 90.
    const int width = pos.Width() - padding.left - padding.right;
    const int height = pos.Height() - padding.top - padding.bottom;
    const unsigned style = label->GetTextStyle();
    // Text counts as wrapping only when WordBreak is set and SingleLine is not.
    const bool wraps = !(style & platform::TextStyle::SingleLine) && (style & platform::TextStyle::WordBreak);
    // Measured unbounded on one line, or wrapped at the control's width: an ellipsis or a
    // clip would hide what does not fit, so neither is allowed for.
    const platform::Size size =
        wraps ? platform::MeasureText(manager.FindFont(label->GetFont()), text, width, platform::TextStyle::WordBreak)
              : platform::MeasureText(manager.FindFont(label->GetFont()), text, 0, platform::TextStyle::SingleLine);
    // Either dimension overflowing is reported, such as "needs 120x16, has 90x20".
    if (size.cx > width || size.cy > height)
        misfits.push_back({ControlName(control), "text \"" + Narrow(text) + "\" needs " + std::to_string(size.cx) +
                                                     "x" + std::to_string(size.cy) + ", has " + std::to_string(width) +
                                                     "x" + std::to_string(height)});
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // Edges equal to the parent's edges still count as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void Walk(SkinUI::CManagerUI& manager, SkinUI::CControlUI& control, std::vector<Misfit>& misfits)
{
    CheckText(manager, control, misfits);
    auto* container = static_cast<SkinUI::IContainerUI*>(control.GetInterface(L"IContainer"));
    // A combo's items are drawn by its list, which sizes itself to them, not laid out inside it.
    if (!container || control.GetInterface(L"Combo")) return;
    // Children of the linear layouts sit side by side; other containers stack them on purpose.
    const bool sideBySide = control.GetInterface(L"HorizontalLayout") || control.GetInterface(L"VerticalLayout");
    std::vector<SkinUI::CControlUI*> shown;
    for (int i = 0; i < container->GetCount(); ++i) {
        SkinUI::CControlUI* child = container->GetItemAt(i);
        // A hidden child is skipped together with its whole subtree.
        if (!child || !child->IsVisible()) continue;
        const RECT pos = child->GetPos();
        // Empty or floating children are left out of the parent and sibling checks but are still
        // walked below.
        if (!pos.IsEmpty() && !child->IsFloat()) {
            if (!Inside(pos, control.GetPos()))
                misfits.push_back({ControlName(*child),
                                   "at " + RectText(pos) + ", outside its parent at " + RectText(control.GetPos())});
            // Each child is compared only with earlier shown siblings, so an overlapping pair is
            // reported once, under the later child.
            for (SkinUI::CControlUI* other : shown) {
                RECT overlap;
                if (sideBySide && SkinUI::IntersectRects(overlap, pos, other->GetPos()))
                    misfits.push_back({ControlName(*child), "at " + RectText(pos) + ", overlaps " +
                                                                Narrow(ControlName(*other)) + " at " +
                                                                RectText(other->GetPos())});
            }
            shown.push_back(child);
        }
        Walk(manager, *child, misfits);
    }
}

} // namespace

std::vector<Misfit> CheckTextFit(SkinUI::CManagerUI& manager, SkinUI::CControlUI* root)
{
    std::vector<Misfit> misfits;
    // A null or hidden root yields an empty list.
    if (root && root->IsVisible()) Walk(manager, *root, misfits);
    return misfits;
}

std::string Describe(const Misfit& misfit)
{
    return Narrow(misfit.control) + ": " + misfit.problem;
}

} // namespace SkinPreview
