/*
 * Loads skin markup from text, a skin file or raw bytes into one zero-terminated wide buffer and
 * parses it in a single pass. ParseElements walks the tags with a stack of open elements and
 * appends Element records whose names are offsets into m_text, linking each to its parent, first
 * child and next sibling. Attribute values are decoded over their own text, while element text is
 * copied into the separate m_values pool. Every load starts with Release, and every failure ends
 * in Fail or FailLoad, so a document holds either a whole tree or no elements and an error.
 */
#include "uilib/XmlDocument.h"

#include <cstring>

#include "uilib/SkinResources.h"
#include "uilib/XmlIdentifier.h"
#include "uilib/XmlNode.h"

namespace SkinUI {
namespace {

// Limits in characters on the stored error message and on the quoted text where parsing failed.
inline constexpr size_t kMaxErrorMessage = 99;
inline constexpr size_t kMaxErrorLocation = 49;

// UTF-8 to wide characters; an invalid sequence becomes U+FFFD and decoding goes on.
void DecodeUtf8(std::span<const uint8_t> bytes, std::vector<wchar_t>& out)
{
    // Each byte yields at most one wide character; the extra slot is for the zero the caller
    // appends.
    out.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        // Lead-byte classes of UTF-8: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three, 11110xxx
        // four; a continuation byte or anything higher gets length 0. For C3 A9, length is 2 and c
        // starts as 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        uint32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length > 0 && i + static_cast<size_t>(length) <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const uint8_t next = bytes[i + static_cast<size_t>(k)];
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, values past U+10FFFF and surrogate code points; C0 80 decodes to
        // 0 with length 2 and so is refused.
        if (valid && ((length == 2 && c < 0x80) || (length == 3 && c < 0x800) || (length == 4 && c < 0x10000) ||
                      c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out.push_back(L'\uFFFD');
            // Only the lead byte is consumed, so the following bytes are examined again; C0 80
            // yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += static_cast<size_t>(length);
    }
}

void DecodeUtf16(std::span<const uint8_t> bytes, bool bigEndian, std::vector<wchar_t>& out)
{
    out.reserve(bytes.size() / 2 + 1);
    const auto unit = [&](size_t i) -> uint32_t {
        return bigEndian ? (uint32_t(bytes[i]) << 8) | bytes[i + 1] : (uint32_t(bytes[i + 1]) << 8) | bytes[i];
    };
    // An odd trailing byte never satisfies the loop condition and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without a low one after it is pushed
        // unchanged.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        out.push_back(static_cast<wchar_t>(c));
    }
}

// One of the five predefined entities at text[pos] ('&'); 0 when there is none.
wchar_t MatchEntity(const std::vector<wchar_t>& text, size_t pos, size_t& length)
{
    static constexpr std::pair<std::wstring_view, wchar_t> kEntities[] = {
        {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
    // The view stops before the final zero, so an entity cut off by the end of the text does not
    // match and the caller keeps the '&' as it stands.
    const std::wstring_view rest(text.data() + pos, text.size() - 1 - pos);
    for (const auto& [name, c] : kEntities) {
        if (rest.substr(0, name.size()) == name) {
            length = name.size();
            return c;
        }
    }
    return 0;
}

} // namespace

CXmlDocument::CXmlDocument()
{
    // Release gives both buffers a single zero, so offset 0 is valid in each from the start.
    Release();
}

void CXmlDocument::Release()
{
    // Offset 0 of m_values is this zero, so an element whose data was never set, such as a
    // self-closing one, reads as empty text.
    m_text.assign(1, L'\0');
    m_values.assign(1, L'\0');
    m_elements.clear();
    m_errorMessage.clear();
    m_errorLocation.clear();
}

bool CXmlDocument::Load(std::wstring_view markup)
{
    Release();
    m_text.assign(markup.begin(), markup.end());
    m_text.push_back(L'\0');
    return Parse();
}

bool CXmlDocument::FailLoad(std::wstring_view message)
{
    // Release runs first, so no tree or error location from an earlier load survives a failed
    // read.
    Release();
    m_errorMessage = message.substr(0, kMaxErrorMessage);
    return false;
}

bool CXmlDocument::LoadFromFile(std::wstring_view fileName, int encoding)
{
    Release();
    const SkinFile file = ReadSkinFile(fileName, kMaxMarkupBytes);
    switch (file.status) {
    case SkinFileStatus::Ok: break;
    case SkinFileStatus::OpenFileFailed: return FailLoad(L"Error opening file");
    case SkinFileStatus::Empty: return FailLoad(L"File is empty");
    case SkinFileStatus::TooLarge: return FailLoad(L"File too large");
    case SkinFileStatus::ReadFailed: return FailLoad(L"Could not read file");
    case SkinFileStatus::OpenArchiveFailed: return FailLoad(L"Error opening zip file");
    case SkinFileStatus::EntryMissing: return FailLoad(L"Could not find ziped file");
    case SkinFileStatus::ExtractFailed: return FailLoad(L"Could not unzip file");
    }
    return LoadFromMemory(file.bytes, encoding);
}

bool CXmlDocument::LoadFromMemory(std::span<const uint8_t> bytes, int encoding)
{
    Release();
    // Release left a single zero here; it is removed so the decoded text starts the buffer.
    m_text.clear();
    if (encoding == 1) {
        if (bytes.size() < 2 || !((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
            return FailLoad(L"Expected UTF-16 byte order mark");
        // FE FF marks big-endian data; the two mark bytes are not decoded.
        DecodeUtf16(bytes.subspan(2), bytes[0] == 0xFE, m_text);
    } else {
        if (encoding == 0 && bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            bytes = bytes.subspan(3);
        DecodeUtf8(bytes, m_text); // the system code page is UTF-8 here
    }
    m_text.push_back(L'\0');
    return Parse();
}

CXmlNode CXmlDocument::GetRoot() const
{
    // Element 0 is the pseudo-root and its first child is the document element; after a failed or
    // empty parse the node is empty.
    if (m_elements.empty() || m_elements[0].child == 0) return CXmlNode();
    return CXmlNode(this, m_elements[0].child);
}

bool CXmlDocument::Fail(std::wstring_view message, uint32_t pos)
{
    m_errorMessage = message.substr(0, kMaxErrorMessage);
    // The location starts at pos clamped to the final zero and runs to the next zero, which may be
    // one written after an attribute value, so it can be shorter than 49 characters.
    const size_t end = m_text.size() - 1;
    const size_t from = std::min<size_t>(pos, end);
    const wchar_t* start = m_text.data() + from;
    m_errorLocation.assign(start, std::min(kMaxErrorLocation, std::wcslen(start)));
    return false;
}

void CXmlDocument::SkipWhitespace(uint32_t& pos) const
{
    while (pos + 1 < m_text.size() && IsXmlSpace(m_text[pos])) ++pos;
}

void CXmlDocument::SkipIdentifier(uint32_t& pos) const
{
    while (pos + 1 < m_text.size() && IsXmlNameChar(m_text[pos])) ++pos;
}

uint32_t CXmlDocument::AddElement(uint32_t name, uint32_t parent)
{
    // Grows by half plus 500 ahead of the push: a capacity of 500 becomes 1250.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(m_elements.capacity() + m_elements.capacity() / 2 + 500);
    m_elements.push_back(Element{name, 0, 0, parent, 0});
    return static_cast<uint32_t>(m_elements.size() - 1);
}

bool CXmlDocument::ParseAttributeValue(uint32_t& pos)
{
    // The value is decoded over its own text, right after the opening quote, and ends with a
    // zero; what remains up to the closing quote becomes blanks. The opening quote stays: it
    // marks where the value starts, which blanks alone could not (values keep theirs).
    const uint32_t quote = pos;
    const uint32_t end = static_cast<uint32_t>(m_text.size() - 1);
    uint32_t close = quote + 1;
    while (close < end && m_text[close] != L'"') ++close;
    // The closing quote must come before the final zero; a quote inside a value can only be
    // written as &quot;.
    if (close >= end) return Fail(L"Error while parsing attribute string", quote);
    uint32_t write = quote + 1;
    uint32_t read = quote + 1;
    while (read < close) {
        size_t length = 0;
        if (m_text[read] == L'&') {
            if (const wchar_t c = MatchEntity(m_text, read, length)) {
                m_text[write++] = c;
                read += static_cast<uint32_t>(length);
                continue;
            }
        }
        m_text[write++] = m_text[read++];
    }
    m_text[write++] = L'\0';
    while (write <= read) m_text[write++] = L' ';
    pos = read + 1;
    return true;
}

bool CXmlDocument::ParseAttributes(uint32_t& pos)
{
    const uint32_t end = static_cast<uint32_t>(m_text.size() - 1);
    for (;;) {
        SkipWhitespace(pos);
        // Reaching the end of the text also returns true; the caller then reports the missing tag
        // end.
        if (pos >= end || m_text[pos] == L'/' || m_text[pos] == L'>') return true;
        SkipIdentifier(pos);
        SkipWhitespace(pos);
        // A name with no name characters, as in <a $>, leaves pos on '$' and fails here.
        if (pos >= end || m_text[pos] != L'=') return Fail(L"Error while parsing attributes", pos);
        // The '=' becomes a blank, so only blanks separate the name from the opening quote.
        m_text[pos++] = L' ';
        SkipWhitespace(pos);
        if (pos >= end || m_text[pos] != L'"') return Fail(L"Expected attribute value", pos);
        if (!ParseAttributeValue(pos)) return false;
    }
}

wchar_t CXmlDocument::ParseElementText(uint32_t& pos, uint32_t element)
{
    const uint32_t end = static_cast<uint32_t>(m_text.size() - 1);
    // The element's data is the pool offset where this text begins; whitespace-only text is stored
    // too.
    const size_t start = m_values.size();
    while (pos < end && m_text[pos] != L'<' && m_text[pos] != L'\0') {
        size_t length = 0;
        wchar_t c = m_text[pos];
        if (c == L'&') {
            if (const wchar_t decoded = MatchEntity(m_text, pos, length)) {
                c = decoded;
                // One short of the entity's length because the ++pos below adds the last step.
                pos += static_cast<uint32_t>(length) - 1;
            }
        }
        m_values.push_back(c);
        ++pos;
    }
    m_values.push_back(L'\0');
    m_elements[element].data = static_cast<uint32_t>(start);
    // The result is '<', or the zero when a zero inside the text stopped the loop.
    return pos < end ? m_text[pos] : L'\0';
}

bool CXmlDocument::CloseElement(uint32_t element, uint32_t& pos)
{
    // pos is at "</".
    const uint32_t end = static_cast<uint32_t>(m_text.size() - 1);
    const uint32_t failAt = pos;
    pos += 2;
    uint32_t nameEnd = m_elements[element].name;
    SkipIdentifier(nameEnd);
    // The open element's name length is measured from its start in the text. </ab> against <a>
    // passes the comparison on "a" but then fails because 'b' is not '>'. Errors point at the
    // "</".
    const uint32_t length = nameEnd - m_elements[element].name;
    if (pos + length > end || std::wmemcmp(m_text.data() + pos, m_text.data() + m_elements[element].name, length) != 0)
        return Fail(L"Unmatched closing tag", failAt);
    pos += length;
    SkipWhitespace(pos);
    if (pos >= end || m_text[pos] != L'>') return Fail(L"Unmatched closing tag", failAt);
    ++pos;
    return true;
}

bool CXmlDocument::Parse()
{
    // A failed parse leaves no tree behind, only its error.
    if (ParseElements()) return true;
    m_elements.clear();
    return false;
}

bool CXmlDocument::ParseElements()
{
    m_elements.clear();
    m_elements.reserve(500);
    AddElement(0, 0); // the pseudo-root
    const uint32_t end = static_cast<uint32_t>(m_text.size() - 1);

    // The open elements, innermost last, each with its last child so far.
    struct Open {
        uint32_t element;
        uint32_t lastChild;
    };
    std::vector<Open> open{{0, 0}};
    // The end of the text closes the pseudo-root and a top-level element; nothing deeper.
    const auto endAllowed = [&](uint32_t element) { return element == 0 || m_elements[element].parent == 0; };

    uint32_t pos = 0;
    for (;;) {
        SkipWhitespace(pos);
        if (pos >= end) return endAllowed(open.back().element) ? true : Fail(L"Expected start tag", pos);
        if (m_text[pos] != L'<') return Fail(L"Expected start tag", pos);
        const wchar_t next = m_text[pos + 1];
        if (next == L'/') {
            // An end tag with nothing open ends the parse successfully, and the text after it is
            // ignored.
            if (open.size() == 1) return true; // an end tag at the top: the rest is not read
            if (!CloseElement(open.back().element, pos)) return false;
            open.pop_back();
            continue;
        }
        // <! is skipped through "->" and <? through "?>", or to the end of the text when the
        // terminator is missing; nothing is recorded.
        if (next == L'!' || next == L'?') {
            const wchar_t* terminator = next == L'!' ? L"->" : L"?>";
            uint32_t p = pos + 2;
            while (p + 1 < end && !(m_text[p] == terminator[0] && m_text[p + 1] == terminator[1])) ++p;
            pos = (p + 1 < end) ? p + 2 : end;
            continue;
        }

        Open& parent = open.back();
        // The name offset is the character right after '<'.
        const uint32_t element = AddElement(pos + 1, parent.element);
        // The new element becomes the parent's first child or the next sibling of its last child.
        if (parent.lastChild != 0) m_elements[parent.lastChild].next = element;
        else m_elements[parent.element].child = element;
        parent.lastChild = element;

        ++pos;
        SkipIdentifier(pos);
        if (pos >= end) return Fail(L"Error parsing element name", pos);
        if (!ParseAttributes(pos)) return false;
        // A self-closing element gets no text and is never pushed, so its data stays 0.
        if (pos < end && m_text[pos] == L'/') {
            if (pos + 1 >= end || m_text[pos + 1] != L'>') return Fail(L"Expected start-tag closing", pos);
            pos += 2;
            continue;
        }
        if (pos >= end || m_text[pos] != L'>') return Fail(L"Expected start-tag closing", pos);
        ++pos;

        const wchar_t stop = ParseElementText(pos, element);
        // End of text after an element's text: the same rule as between elements, for
        // the parent whose children are being read.
        if (pos >= end) return endAllowed(m_elements[element].parent) ? true : Fail(L"Expected start tag", pos);
        if (stop != L'<') return Fail(L"Expected end-tag start", pos);
        // An end tag right after the text closes the element without pushing it; otherwise a child
        // tag follows, so the element is pushed to collect its children.
        if (m_text[pos + 1] == L'/') {
            if (!CloseElement(element, pos)) return false;
            continue;
        }
        open.push_back({element, 0});
    }
}

} // namespace SkinUI
