#pragma once
// A small XML reader for skin markup. The whole text is held in one wide buffer and parsed
// in place: element and attribute names and values are offsets into it, terminated by
// zeros the parser writes. Errors carry a fixed message and the text where parsing failed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class CXmlNode;

// Markup files over this size are refused.
inline constexpr uint64_t kMaxMarkupBytes = 4ull << 20;

class CXmlDocument {
public:
    struct Element {
        uint32_t name = 0;   // offset of the name in the text
        uint32_t child = 0;  // first child, 0 = none
        uint32_t next = 0;   // next sibling, 0 = none
        uint32_t parent = 0; // 0 = top level
        uint32_t data = 0;   // offset of the element's text value in the value pool
    };

    CXmlDocument();

    // Markup text (it must start with '<').
    bool Load(std::wstring_view markup);
    // A skin file: read through the skin resources, UTF-8 unless encoding says otherwise.
    bool LoadFromFile(std::wstring_view fileName, int encoding = 0);
    // Encoding 0: UTF-8 (an EF BB BF mark is dropped); 1: UTF-16 with a byte order mark;
    // 2: the system code page.
    bool LoadFromMemory(std::span<const uint8_t> bytes, int encoding = 0);

    CXmlNode GetRoot() const;
    const std::wstring& GetLastErrorMessage() const { return m_errorMessage; }
    const std::wstring& GetLastErrorLocation() const { return m_errorLocation; }

    // Used by CXmlNode.
    const std::vector<Element>& Elements() const { return m_elements; }
    const wchar_t* TextAt(uint32_t offset) const { return m_text.data() + offset; }
    const wchar_t* ValueAt(uint32_t offset) const { return m_values.data() + offset; }
    size_t TextSize() const { return m_text.size(); } // with the final zero

private:
    void Release();
    bool Parse();
    bool ParseElements();
    bool ParseAttributes(uint32_t& pos);
    bool ParseAttributeValue(uint32_t& pos);
    // The element text from pos up to '<': false at the end of the text or a stray zero.
    wchar_t ParseElementText(uint32_t& pos, uint32_t element);
    bool CloseElement(uint32_t element, uint32_t& pos);
    void SkipWhitespace(uint32_t& pos) const;
    void SkipIdentifier(uint32_t& pos) const;
    uint32_t AddElement(uint32_t name, uint32_t parent);
    bool Fail(std::wstring_view message, uint32_t pos);
    bool FailLoad(std::wstring_view message);

    std::vector<wchar_t> m_text;   // zero-terminated; attribute values are decoded in place
    std::vector<wchar_t> m_values; // decoded element texts, each zero-terminated
    std::vector<Element> m_elements;
    std::wstring m_errorMessage;
    std::wstring m_errorLocation;
    bool m_preserveWhitespace = true;
};

} // namespace SkinUI
