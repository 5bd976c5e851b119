/*
 * Tests CXmlDocument parsing and CXmlNode navigation. A parameterised table feeds markup to Load
 * and checks the success flag, the error message and, where given, the error location. Other tests
 * cover entity decoding, the attribute limit, deep nesting, encoding detection in LoadFromMemory
 * and size checks in LoadFromFile. One test checks that a failed Load leaves no root from the
 * previous document. Every test builds its own document and reads nodes starting from GetRoot
 * after Load.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "uilib/XmlDocument.h"
#include "uilib/XmlNode.h"
#include "utils/StringUtils.h"

namespace {

using SkinUI::CXmlDocument;
using SkinUI::CXmlNode;

// One row of the error table. An empty message means Load must succeed. A null location skips the
// location check, and an empty location expects nothing left after the point of failure.
struct ParseCase {
    const wchar_t* markup;
    const wchar_t* message; // empty: parses
    const wchar_t* location;
};

// gtest uses this overload to name a row in its output; it shows at most the first 40 bytes of the
// markup's UTF-8 form, so long rows stay short.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << Utils::WideToMultiByte(c.markup, Utils::CP_UTF8).substr(0, 40);
}

class XmlParseErrors : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XmlParseErrors, ReportsMessageAndLocation)
{
    CXmlDocument doc;
    const ParseCase& c = GetParam();
    const bool ok = doc.Load(c.markup);
    // The flag must be true exactly when no message is expected; the actual message is streamed so
    // that a wrong outcome shows its cause.
    EXPECT_EQ(ok, std::wstring(c.message).empty()) << doc.GetLastErrorMessage();
    EXPECT_EQ(doc.GetLastErrorMessage(), c.message);
    if (c.location) {
        EXPECT_EQ(doc.GetLastErrorLocation(), c.location);
    }
}

// The rows show that the location is the rest of the markup from where parsing stopped, e.g. "<A
// x='1'/>" stops at "'1'/>" because only double quotes start a value, and truncated input leaves
// "". End-tag names must match the open name exactly, in case and length ("</Abcd>" does not close
// "<Abc>"). Blanks before the ">" of an end tag are allowed, and comments and a declaration before
// the root are skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlParseErrors,
    ::testing::Values(ParseCase{L"<Window a=\"1\"><Label/>", L"", nullptr}, // unclosed root is accepted
                      ParseCase{L"<Window>some text", L"", nullptr},
                      ParseCase{L"<Window><VBox><Label/>", L"Expected start tag", L""}, // unclosed below the top
                      // the text of an element whose parent is the top element may run to the end
                      ParseCase{L"<Window><VBox>text", L"", nullptr},
                      ParseCase{L"<Window><VBox><Label>text", L"Expected start tag", L""},
                      ParseCase{L"hello", L"Expected start tag", L"hello"},
                      ParseCase{L"<A><B/>text</A>", L"Expected start tag", L"text</A>"},
                      ParseCase{L"<A", L"Error parsing element name", L""},
                      ParseCase{L"<A x='1'/>", L"Expected attribute value", L"'1'/>"},
                      ParseCase{L"<A x=1/>", L"Expected attribute value", L"1/>"},
                      ParseCase{L"<A a-b=\"1\"/>", L"Error while parsing attributes", L"-b=\"1\"/>"},
                      ParseCase{L"<A x \"1\"/>", L"Error while parsing attributes", L"\"1\"/>"},
                      ParseCase{L"<A x=\"1", L"Error while parsing attribute string", L"\"1"},
                      ParseCase{L"<A x=\"1\" / >", L"Expected start-tag closing", L"/ >"},
                      ParseCase{L"<A x=\"1\"?>", L"Error while parsing attributes", L"?>"},
                      ParseCase{L"<A></B>", L"Unmatched closing tag", L"</B>"},
                      ParseCase{L"<A></a>", L"Unmatched closing tag", L"</a>"},
                      ParseCase{L"<Abc></Abcd>", L"Unmatched closing tag", L"</Abcd>"},
                      ParseCase{L"<A></A  >", L"", nullptr},
                      ParseCase{L"<!-- note --><?xml version=\"1.0\"?>\n<A/>", L"", nullptr},
                      ParseCase{L"<A><!-- a > b --></A>", L"", nullptr}));

TEST(XmlDocument, StrayZeroInTextFailsAtEndTagStart)
{
    CXmlDocument doc;
    // The explicit length 17 keeps the embedded zero. The zero ends B's text, and since "</" does
    // not follow, Load fails with the end-tag message.
    const std::wstring markup(L"<A><B>x\0y</B></A>", 17);
    EXPECT_FALSE(doc.Load(markup));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Expected end-tag start");
}

TEST(XmlDocument, ErrorLocationIsAtMost49Characters)
{
    CXmlDocument doc;
    // Parsing stops at the single quote, leaving "'" plus 200 v's plus "'/>", 204 characters; the
    // reported location keeps only 49 of them.
    EXPECT_FALSE(doc.Load(L"<A x='" + std::wstring(200, L'v') + L"'/>"));
    EXPECT_EQ(doc.GetLastErrorLocation().size(), 49u);
}

TEST(XmlDocument, TreeLinksNamesTextAndAttributes)
{
    CXmlDocument doc;
    // Blanks around "=" in x = "a b" are accepted, and the value keeps its inner space.
    ASSERT_TRUE(doc.Load(L"<Window size=\"600,400\" x = \"a b\"><Label text=\"hi\">value</Label><Button/></Window>"));
    const CXmlNode root = doc.GetRoot();
    EXPECT_EQ(root.GetName(), L"Window");
    EXPECT_TRUE(root.HasChildren());
    ASSERT_EQ(root.GetAttributeCount(), 2u);
    EXPECT_EQ(root.GetAttributeName(1), L"x");
    EXPECT_EQ(root.GetAttributeValue(1), L"a b");
    // An index past the two attributes gives an empty name rather than an error.
    EXPECT_EQ(root.GetAttributeName(7), L"");
    const CXmlNode label = root.GetChild();
    EXPECT_EQ(label.GetName(), L"Label");
    EXPECT_EQ(label.GetValue(), L"value");
    EXPECT_EQ(*label.FindAttribute(L"text"), L"hi");
    EXPECT_FALSE(label.FindAttribute(L"Text")); // names are case-sensitive
    EXPECT_EQ(label.GetSibling().GetName(), L"Button");
    EXPECT_FALSE(label.GetSibling().GetSibling().IsValid());
    EXPECT_EQ(label.GetParent().GetName(), L"Window");
    EXPECT_FALSE(root.GetParent().IsValid());

    // With room for four wide characters the call still succeeds, and the buffer holds "600",
    // three characters plus the terminator, taken from "600,400".
    wchar_t buffer[4];
    ASSERT_TRUE(root.GetAttributeValue(L"size", buffer, 4));
    EXPECT_EQ(std::wstring(buffer), L"600");
}

TEST(XmlDocument, AttributeValuesKeepTheirBlanks)
{
    CXmlDocument doc;
    // Blanks inside the quotes survive, and e's value keeps its leading tab while &amp; is
    // decoded.
    ASSERT_TRUE(doc.Load(L"<A name=\"  a\" b = \" \" c=\"\" d=\"x  \" e =\"\t&amp;\"/>"));
    const CXmlNode node = doc.GetRoot();
    ASSERT_EQ(node.GetAttributeCount(), 5u);
    const wchar_t* const names[] = {L"name", L"b", L"c", L"d", L"e"};
    const wchar_t* const values[] = {L"  a", L" ", L"", L"x  ", L"\t&"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(node.GetAttributeName(i), names[i]);
        EXPECT_EQ(node.GetAttributeValue(i), values[i]) << i;
    }
    EXPECT_EQ(*node.FindAttribute(L"name"), L"  a");
}

TEST(XmlDocument, InvalidNodeAnswersNothing)
{
    // A default-constructed node is invalid, and its getters return zero, empty or invalid results
    // instead of failing.
    const CXmlNode node;
    EXPECT_FALSE(node.IsValid());
    EXPECT_EQ(node.GetAttributeCount(), 0u);
    EXPECT_EQ(node.GetName(), L"");
    EXPECT_FALSE(node.GetChild().IsValid());
}

TEST(XmlDocument, EntitiesDecodePredefinedOnesOnly)
{
    CXmlDocument doc;
    // Only &lt; &gt; &amp; &quot; &apos; are decoded. &nbsp;, &copy; and an &amp with no semicolon
    // stay as written, in attribute values and in text alike.
    ASSERT_TRUE(doc.Load(L"<A v=\"&lt;b&gt; &amp; &quot;&apos; &nbsp; &amp\">&lt;x&gt;&copy;</A>"));
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(0), L"<b> & \"' &nbsp; &amp");
    EXPECT_EQ(doc.GetRoot().GetValue(), L"<x>&copy;");
}

TEST(XmlDocument, EntityCutAtTheEndStaysLiteral)
{
    CXmlDocument doc;
    // The unclosed root is accepted, its text runs to the end, and the cut entity is left literal.
    ASSERT_TRUE(doc.Load(L"<A>a &am"));
    EXPECT_EQ(doc.GetRoot().GetValue(), L"a &am");
}

TEST(XmlDocument, SeventyAttributesShowTheFirst64)
{
    std::wstring markup = L"<A";
    // Attributes a0 to a69 each hold their own index. Only the first 64 are kept, so a63 is the
    // last one and a64 cannot be found.
    for (int i = 0; i < 70; ++i) markup += L" a" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    markup += L"/>";
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(markup));
    const CXmlNode node = doc.GetRoot();
    EXPECT_EQ(node.GetAttributeCount(), 64u);
    EXPECT_EQ(node.GetAttributeValue(63), L"63");
    EXPECT_FALSE(node.FindAttribute(L"a64"));
}

TEST(XmlDocument, DeepNestingParsesWithoutRecursion)
{
    std::wstring markup;
    for (int i = 0; i < 10000; ++i) markup += L"<A>";
    for (int i = 0; i < 10000; ++i) markup += L"</A>";
    CXmlDocument doc;
    EXPECT_TRUE(doc.Load(markup));
    // Cutting 5000 four-character end tags leaves elements open below the top one, which fails
    // like the unclosed-below-the-top row of the table.
    markup.resize(markup.size() - 4 * 5000); // truncated half way
    EXPECT_FALSE(doc.Load(markup));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Expected start tag");
}

TEST(XmlDocument, Utf8WithAndWithoutByteOrderMarkGiveTheSameTree)
{
    const std::string body = "<Window><Label text=\"\xE5\xAE\x89\xE8\xA3\x85\"/></Window>";
    // The same bytes are loaded once bare and once behind the three-byte UTF-8 byte order mark;
    // both must give the same attribute value.
    for (const std::string& bytes : {body, "\xEF\xBB\xBF" + body}) {
        CXmlDocument doc;
        ASSERT_TRUE(doc.LoadFromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0));
        EXPECT_EQ(doc.GetRoot().GetChild().GetAttributeValue(0), L"\u5b89\u88c5");
    }
}

TEST(XmlDocument, Utf16NeedsAByteOrderMark)
{
    // Little- and big-endian UTF-16 with a byte order mark both load, while the same UTF-16 bytes
    // without a mark fail and leave an error message.
    const std::vector<uint8_t> little{0xFF, 0xFE, '<', 0, 'A', 0, '/', 0, '>', 0};
    const std::vector<uint8_t> big{0xFE, 0xFF, 0, '<', 0, 'B', 0, '/', 0, '>'};
    const std::vector<uint8_t> bare{'<', 0, 'A', 0, '/', 0, '>', 0};
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromMemory(little, 1));
    EXPECT_EQ(doc.GetRoot().GetName(), L"A");
    ASSERT_TRUE(doc.LoadFromMemory(big, 1));
    EXPECT_EQ(doc.GetRoot().GetName(), L"B");
    EXPECT_FALSE(doc.LoadFromMemory(bare, 1));
    EXPECT_FALSE(doc.GetLastErrorMessage().empty());
}

TEST(XmlDocument, FileLoadsAreLimitedTo4MiB)
{
    SkinUITest::ScratchFolder folder;
    SkinUITest::UseSkinFolder(folder.Path());
    const std::string head = "<A v=\"";
    const std::string tail = "\"/>";
    // 4u << 20 is 4194304 bytes. exact.xml fills it exactly and over.xml is one byte longer. The
    // empty file and the missing file each get their own message, and file errors leave the
    // location empty.
    const size_t limit = 4u << 20;
    folder.Write("exact.xml", head + std::string(limit - head.size() - tail.size(), 'x') + tail);
    folder.Write("over.xml", head + std::string(limit + 1 - head.size() - tail.size(), 'x') + tail);
    folder.Write("empty.xml", std::string());

    struct Case {
        const wchar_t* file;
        const wchar_t* message;
    };
    for (const Case& c : {Case{L"exact.xml", L""}, Case{L"over.xml", L"File too large"},
                          Case{L"empty.xml", L"File is empty"}, Case{L"missing.xml", L"Error opening file"}}) {
        CXmlDocument doc;
        EXPECT_EQ(doc.LoadFromFile(c.file), std::wstring(c.message).empty()) << c.file;
        EXPECT_EQ(doc.GetLastErrorMessage(), c.message) << c.file;
        EXPECT_EQ(doc.GetLastErrorLocation(), L"");
    }
}

TEST(XmlDocument, ReloadReleasesThePreviousDocument)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(L"<A/>"));
    // The failed load also drops the earlier root, and the next successful load clears the error
    // message.
    EXPECT_FALSE(doc.Load(L"<B"));
    EXPECT_FALSE(doc.GetRoot().IsValid());
    ASSERT_TRUE(doc.Load(L"<C/>"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"");
    EXPECT_EQ(doc.GetRoot().GetName(), L"C");
}

} // namespace

namespace {

TEST(XmlDocument, FourMebibytesOfAttributesParse)
{
    // Each repeat adds 17 characters, so about 246000 duplicate-named attributes pass the 4
    // Mi-character mark. Duplicates count as separate attributes, only 64 are kept, and &amp; is
    // decoded in each of them.
    std::wstring markup = L"<A";
    while (markup.size() < (4u << 20)) markup += L" name=\"v&amp;lue\"";
    markup += L"/>";
    SkinUI::CXmlDocument doc;
    ASSERT_TRUE(doc.Load(markup));
    EXPECT_EQ(doc.GetRoot().GetAttributeCount(), 64u);
    EXPECT_EQ(doc.GetRoot().GetAttributeValue(63), L"v&lue");
}

} // namespace
