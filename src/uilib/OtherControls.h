/*
 * Gives each extra markup tag a class of its own by reusing an existing control. The template
 * reports the given name from GetClass and answers GetInterface for that name, passing every other
 * name to its base. The macro turns a class name, a base and a literal into a class that can be
 * constructed without arguments.
 */
#pragma once
// Controls whose tags the markup accepts but the installer's skins do not use. Each takes
// its attributes and paints as the nearest control this framework describes; none has
// behaviour of its own yet.

#include "uilib/ComboUI.h"
#include "uilib/ContainerUI.h"
#include "uilib/HorizontalLayoutUI.h"
#include "uilib/LabelUI.h"
#include "uilib/ProgressUI.h"
#include "uilib/ScrollBarUI.h"
#include "uilib/VerticalLayoutUI.h"

namespace SkinUI {

// A control of class `Name` that otherwise is a `Base`.
template <typename Base>
class CNamedControlUI : public Base {
public:
    // Only a view of the name is stored, so the text must outlive the control. The string literals
    // that the macro passes do.
    explicit CNamedControlUI(std::wstring_view name) : name_(name) {}
    std::wstring_view GetClass() const override { return name_; }
    // A request for the given name yields this object. Any other name, including the base's own
    // class name, goes to the base.
    void* GetInterface(std::wstring_view name) override { return name == name_ ? this : Base::GetInterface(name); }

private:
    std::wstring_view name_;
};

// Declares Class, derived from CNamedControlUI<Base>, with a constructor that passes Name. The
// semicolon written at each use closes the class definition.
#define SKINUI_NAMED_CONTROL(Class, Base, Name)                                                                        \
    class Class : public CNamedControlUI<Base> {                                                                       \
    public:                                                                                                            \
        Class() : CNamedControlUI<Base>(Name) {}                                                                       \
    }

SKINUI_NAMED_CONTROL(CTextUI, CLabelUI, L"Text");
SKINUI_NAMED_CONTROL(CSliderUI, CProgressUI, L"Slider");
SKINUI_NAMED_CONTROL(CRichEditUI, CContainerUI, L"RichEdit");
SKINUI_NAMED_CONTROL(CListUI, CVerticalLayoutUI, L"List");
SKINUI_NAMED_CONTROL(CListHeaderUI, CHorizontalLayoutUI, L"ListHeader");
SKINUI_NAMED_CONTROL(CListHeaderItemUI, CLabelUI, L"ListHeaderItem");
SKINUI_NAMED_CONTROL(CListLabelElementUI, CLabelUI, L"ListLabelElement");
SKINUI_NAMED_CONTROL(CListTextElementUI, CLabelUI, L"ListTextElement");
SKINUI_NAMED_CONTROL(CListContainerElementUI, CContainerUI, L"ListContainerElement");
SKINUI_NAMED_CONTROL(CListHBoxElementUI, CHorizontalLayoutUI, L"ListHBoxElement");
SKINUI_NAMED_CONTROL(CTreeViewUI, CVerticalLayoutUI, L"TreeView");
SKINUI_NAMED_CONTROL(CTreeNodeUI, CVerticalLayoutUI, L"TreeNode");
SKINUI_NAMED_CONTROL(CTileLayoutUI, CContainerUI, L"TileLayout");
SKINUI_NAMED_CONTROL(CChildLayoutUI, CContainerUI, L"ChildLayout");
SKINUI_NAMED_CONTROL(CDateTimeUI, CLabelUI, L"DateTime");
SKINUI_NAMED_CONTROL(CActiveXUI, CControlUI, L"ActiveX");
SKINUI_NAMED_CONTROL(CWebBrowserUI, CControlUI, L"WebBrowser");
SKINUI_NAMED_CONTROL(CGifAnimUI, CControlUI, L"GifAnim");

#undef SKINUI_NAMED_CONTROL

} // namespace SkinUI
