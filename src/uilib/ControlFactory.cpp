/*
 * Maps markup tag names to new controls through a fixed table of names and factory functions.
 * CreateControlForTag walks the table in order, compares names ignoring case and calls the factory
 * of the first match, and several names build the same type.
 */
#include "uilib/ControlFactory.h"

#include <functional>
#include <utility>

#include "uilib/ButtonUI.h"
#include "uilib/EditUI.h"
#include "uilib/OptionUI.h"
#include "uilib/OtherControls.h"
#include "uilib/TabLayoutUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {
namespace {

// One instantiation per control type gives each entry a plain function pointer, which lets the
// table be constexpr.
template <typename T>
ControlPtr Make()
{
    return MakeControl<T>();
}

using Factory = ControlPtr (*)();

// Aliases such as VBox, ComboBox and TreeView build the same type as their longer names.
constexpr std::pair<std::wstring_view, Factory> kTags[] = {
    {L"Control", &Make<CControlUI>},
    {L"Container", &Make<CContainerUI>},
    {L"VerticalLayout", &Make<CVerticalLayoutUI>},
    {L"VBox", &Make<CVerticalLayoutUI>},
    {L"HorizontalLayout", &Make<CHorizontalLayoutUI>},
    {L"HBox", &Make<CHorizontalLayoutUI>},
    {L"TabLayout", &Make<CTabLayoutUI>},
    {L"TileLayout", &Make<CTileLayoutUI>},
    {L"ChildLayout", &Make<CChildLayoutUI>},
    {L"Label", &Make<CLabelUI>},
    {L"Text", &Make<CTextUI>},
    {L"Button", &Make<CButtonUI>},
    {L"Option", &Make<COptionUI>},
    {L"CheckBox", &Make<CCheckBoxUI>},
    {L"Progress", &Make<CProgressUI>},
    {L"Slider", &Make<CSliderUI>},
    {L"Edit", &Make<CEditUI>},
    {L"RichEdit", &Make<CRichEditUI>},
    {L"Combo", &Make<CComboUI>},
    {L"ComboBox", &Make<CComboUI>},
    {L"List", &Make<CListUI>},
    {L"ListHeader", &Make<CListHeaderUI>},
    {L"ListHeaderItem", &Make<CListHeaderItemUI>},
    {L"ListLabelElement", &Make<CListLabelElementUI>},
    {L"ListTextElement", &Make<CListTextElementUI>},
    {L"ListContainerElement", &Make<CListContainerElementUI>},
    {L"ListHBoxElement", &Make<CListHBoxElementUI>},
    {L"Tree", &Make<CTreeViewUI>},
    {L"TreeView", &Make<CTreeViewUI>},
    {L"TreeNode", &Make<CTreeNodeUI>},
    {L"ScrollBar", &Make<CScrollBarUI>},
    {L"DateTime", &Make<CDateTimeUI>},
    {L"ActiveX", &Make<CActiveXUI>},
    {L"WebBrowser", &Make<CWebBrowserUI>},
    {L"GifAnim", &Make<CGifAnimUI>},
};

} // namespace

ControlPtr CreateControlForTag(std::wstring_view tag)
{
    // This is a linear search in table order. An unknown tag returns null, not a default control.
    for (const auto& [name, factory] : kTags)
        if (EqualsIgnoreCase(name, tag)) return factory();
    return nullptr;
}

} // namespace SkinUI
