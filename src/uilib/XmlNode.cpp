/*
 * Reads one element of a CXmlDocument, which it finds by its index in the document's element
 * table. Sibling, child and parent come from that table's links, where 0 means none. Names and
 * values are views into the document's text, not copies. The element table holds no attributes:
 * the first attribute query scans the start tag once and caches each attribute's name and value
 * offsets in the node, and every later query reads that cache.
 */
#include "uilib/XmlNode.h"

#include <cstring>

#include "uilib/XmlDocument.h"
#include "uilib/XmlIdentifier.h"

namespace SkinUI {
namespace {

std::wstring_view IdentifierAt(const wchar_t* text)
{
    // Counts name characters from text; the view ends at the first character that cannot be part
    // of a name, such as a blank, '=' or '>'.
    size_t length = 0;
    while (IsXmlNameChar(text[length])) ++length;
    return std::wstring_view(text, length);
}

} // namespace

CXmlNode CXmlNode::GetSibling() const
{
    if (!m_document) return {};
    // A link of 0 stands for no element, so navigation never yields element 0.
    const uint32_t next = m_document->Elements()[m_element].next;
    return next ? CXmlNode(m_document, next) : CXmlNode();
}

CXmlNode CXmlNode::GetChild() const
{
    if (!m_document) return {};
    const uint32_t child = m_document->Elements()[m_element].child;
    return child ? CXmlNode(m_document, child) : CXmlNode();
}

CXmlNode CXmlNode::GetParent() const
{
    if (!m_document) return {};
    const uint32_t parent = m_document->Elements()[m_element].parent;
    return parent ? CXmlNode(m_document, parent) : CXmlNode();
}

bool CXmlNode::HasChildren() const
{
    return m_document && m_document->Elements()[m_element].child != 0;
}

std::wstring_view CXmlNode::GetName() const
{
    if (!m_document) return {};
    // The stored name offset points at the tag name inside the start tag, so only its leading name
    // characters form the view.
    return IdentifierAt(m_document->TextAt(m_document->Elements()[m_element].name));
}

std::wstring_view CXmlNode::GetValue() const
{
    if (!m_document) return {};
    return m_document->ValueAt(m_document->Elements()[m_element].data);
}

void CXmlNode::MapAttributes() const
{
    // Runs only once per node, even if the tag holds no attributes.
    if (m_mapped || !m_document) return;
    m_mapped = true;
    // The start tag after the name: blanks, then per attribute its name, blanks (the '='
    // became one), the opening quote, the decoded value with its zero, blanks; then '/' or '>'.
    const wchar_t* base = m_document->TextAt(0);
    uint32_t pos = m_document->Elements()[m_element].name;
    // Skips the tag name; scanning starts right after it.
    pos += static_cast<uint32_t>(IdentifierAt(base + pos).size());
    const size_t size = m_document->TextSize();
    while (m_attributes.size() < kMaxAttributes && pos < size) {
        while (IsXmlSpace(base[pos])) ++pos;
        // A zero, '/' or '>' ends the start tag and so the list of attributes.
        if (base[pos] == L'\0' || base[pos] == L'/' || base[pos] == L'>') break;
        const uint32_t name = pos;
        pos += static_cast<uint32_t>(IdentifierAt(base + pos).size());
        while (IsXmlSpace(base[pos])) ++pos;
        // Without an opening quote the tag is not in the expected form, so scanning stops and
        // keeps the attributes found so far.
        if (base[pos] != L'"') break;
        const uint32_t value = pos + 1;
        // wcslen counts from the quote, so it covers the quote and the value; the +1 steps past
        // the value's zero. For the text "12 followed by a zero, wcslen gives 3 and pos moves 4.
        pos += static_cast<uint32_t>(std::wcslen(base + pos)) + 1;
        m_attributes.emplace_back(name, value);
    }
}

size_t CXmlNode::GetAttributeCount() const
{
    MapAttributes();
    return m_attributes.size();
}

std::wstring_view CXmlNode::GetAttributeName(size_t index) const
{
    MapAttributes();
    if (index >= m_attributes.size()) return {};
    return IdentifierAt(m_document->TextAt(m_attributes[index].first));
}

std::wstring_view CXmlNode::GetAttributeValue(size_t index) const
{
    MapAttributes();
    if (index >= m_attributes.size()) return {};
    // The view runs from just after the quote up to the value's zero.
    return m_document->TextAt(m_attributes[index].second);
}

std::optional<std::wstring_view> CXmlNode::FindAttribute(std::wstring_view name) const
{
    MapAttributes();
    for (size_t i = 0; i < m_attributes.size(); ++i)
        if (GetAttributeName(i) == name) return GetAttributeValue(i);
    return std::nullopt;
}

bool CXmlNode::GetAttributeValue(std::wstring_view name, wchar_t* buffer, size_t maxLength) const
{
    const auto value = FindAttribute(name);
    if (!value || maxLength == 0) return false;
    // Cuts the value so the zero still fits: with "hello" and maxLength 4, "hel" is copied and
    // buffer[3] becomes the zero.
    const size_t length = std::min(value->size(), maxLength - 1);
    std::wmemcpy(buffer, value->data(), length);
    buffer[length] = L'\0';
    return true;
}

} // namespace SkinUI
