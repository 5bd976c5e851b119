#pragma once
// One element of a parsed markup document, as a value. A node without a document is
// invalid and answers every query with nothing.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace SkinUI {

class CXmlDocument;

class CXmlNode {
public:
    // Attributes after this many are not seen.
    static constexpr size_t kMaxAttributes = 64;

    CXmlNode() = default;
    CXmlNode(const CXmlDocument* document, uint32_t element) : m_document(document), m_element(element) {}

    bool IsValid() const { return m_document != nullptr; }
    CXmlNode GetSibling() const;
    CXmlNode GetChild() const;
    CXmlNode GetParent() const;
    bool HasChildren() const;
    std::wstring_view GetName() const;
    std::wstring_view GetValue() const;

    size_t GetAttributeCount() const;
    bool HasAttributes() const { return GetAttributeCount() > 0; }
    // Empty for an index out of range.
    std::wstring_view GetAttributeName(size_t index) const;
    std::wstring_view GetAttributeValue(size_t index) const;
    // The value of the first attribute of that name (compared case-sensitively).
    std::optional<std::wstring_view> FindAttribute(std::wstring_view name) const;
    // The value cut to maxLength - 1 characters into buffer; false when absent.
    bool GetAttributeValue(std::wstring_view name, wchar_t* buffer, size_t maxLength) const;

private:
    void MapAttributes() const;

    const CXmlDocument* m_document = nullptr;
    uint32_t m_element = 0;
    mutable bool m_mapped = false;
    mutable std::vector<std::pair<uint32_t, uint32_t>> m_attributes; // name, value offsets
};

} // namespace SkinUI
