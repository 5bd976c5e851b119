#pragma once
// Builds a window's control tree from skin markup: the resource elements of the root
// (Font, Image, Default, MultiLanguage), the root Window's attributes, and one control per
// element from the tag table, asking a callback for tags the table does not know.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "uilib/ControlUI.h"
#include "uilib/XmlDocument.h"
#include "uilib/XmlNode.h"

namespace SkinUI {

class CManagerUI;

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // A new control for the tag, or null.
    virtual ControlPtr CreateControl(std::wstring_view tag) = 0;
};

class CSkinBuilder {
public:
    // Trees deeper than this are refused: every tree operation walks them recursively.
    static constexpr int kMaxNestingDepth = 256;

    // markup: a resource id (below 0x10000, read as resource `type`), markup text starting
    // with '<', or a skin file name. Returns the first control created at the top level;
    // null when the markup cannot be loaded or parsed or builds no control. Without a
    // parent the caller owns that control (any further top-level control has no owner and
    // is dropped); with one, the parent owns everything built.
    ControlPtr Create(std::variant<int, std::wstring_view> markup, std::wstring_view type,
                      IDialogBuilderCallback* callback, CManagerUI* manager);
    CControlUI* Create(std::variant<int, std::wstring_view> markup, std::wstring_view type,
                       IDialogBuilderCallback* callback, CManagerUI* manager, CControlUI& parent);
    ControlPtr Create(std::wstring_view markup, IDialogBuilderCallback* callback, CManagerUI* manager)
    {
        return Create(markup, L"", callback, manager);
    }
    CControlUI* Create(std::wstring_view markup, IDialogBuilderCallback* callback, CManagerUI* manager,
                       CControlUI& parent)
    {
        return Create(markup, L"", callback, manager, parent);
    }

    const CXmlDocument& GetMarkup() const { return m_xml; }
    const std::wstring& GetLastErrorMessage() const { return m_xml.GetLastErrorMessage(); }
    const std::wstring& GetLastErrorLocation() const { return m_xml.GetLastErrorLocation(); }

private:
    bool LoadMarkup(const std::variant<int, std::wstring_view>& markup, std::wstring_view type);
    void ApplyResourceElements(CXmlNode root, CManagerUI* manager);
    // Builds the tree; without a parent the first top-level control is handed out in topLevel.
    CControlUI* Build(const std::variant<int, std::wstring_view>& markup, std::wstring_view type,
                      IDialogBuilderCallback* callback, CManagerUI* manager, CControlUI* parent, ControlPtr& topLevel);
    CControlUI* BuildChildren(CXmlNode parentNode, CControlUI* parent, CManagerUI* manager, int depth, bool& failed,
                              ControlPtr& topLevel);
    void BuildInclude(CXmlNode node, CControlUI* parent, CManagerUI* manager);

    CXmlDocument m_xml;
    IDialogBuilderCallback* m_pCallback = nullptr;
    std::wstring m_sResourceType;
};

} // namespace SkinUI
