/*
 * Writes layouts to text and reads them back, then feeds the parser malformed input. Values must
 * survive the round trip unchanged although the text holds nothing but printable ASCII and line
 * feeds. Input that breaks the format must raise a LayoutError that names the line, counted from
 * 1.
 */
#include <grid/io/IniDocument.h>
#include <grid/io/LayoutError.h>

#include <gtest/gtest.h>

namespace {

using toolkit::grid::IniDocument;
using toolkit::grid::LayoutError;

TEST(IniDocument, ValuesComeBackExactlyThroughEscapes) {
    // Holds what could be lost or misread: spaces at both ends, a backslash, the format's own
    // brackets and equals sign, line ends, and a last character outside the 16-bit range, which
    // QString stores as a surrogate pair.
    const QString tricky = QString::fromUtf8(" lead\\ing \"x\" = [y] ;z\r\n\tă€𝄞 ");
    IniDocument document;
    IniDocument::Section &section = document.addSection(QString::fromUtf8("vedere[ă]"));
    section.entries.emplace_back("Tricky", tricky);
    section.entries.emplace_back("Empty", QString());
    document.addSection("second").entries.emplace_back("A1", "b");

    const std::string text = document.toText();
    for (const char byte : text)
        ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << int(byte);

    const IniDocument read = IniDocument::parse(text);
    ASSERT_EQ(read.sections().size(), 2u);
    EXPECT_EQ(read.sections()[0].name, QString::fromUtf8("vedere[ă]"));
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE(read.sections()[0].find("Tricky"), nullptr);
    EXPECT_EQ(*read.sections()[0].find("Tricky"), tricky);
    // An empty value is still an entry: find must return a pointer to an empty string, not null.
    EXPECT_EQ(*read.sections()[0].find("Empty"), QString());
    EXPECT_EQ(*read.find("second")->find("A1"), "b");
}

TEST(IniDocument, CarriageReturnLineEndsAreRead) {
    // One carriage return before the line feed belongs to the line end, and blank lines are
    // skipped. A second one counts as content and is rejected, as the last case of the next test
    // shows.
    const IniDocument read = IniDocument::parse("[v]\r\nA=1\r\n\r\n[w]\r\nB=\r\n");
    ASSERT_EQ(read.sections().size(), 2u);
    EXPECT_EQ(*read.find("v")->find("A"), "1");
    EXPECT_EQ(*read.find("w")->find("B"), "");
}

TEST(IniDocument, AnythingElseIsRejectedWithItsLine) {
    struct Case {
        // A std::string, since one case contains a zero byte; it is built with its length of 10,
        // as a plain literal would end at that byte.
        std::string text;
        const char *message;
    };
    const Case cases[] = {
        {"A=1\n", "Line 1 of the layout: an entry before the first section"},
        {"[v]\nA=1", "Line 2 of the layout: the last line does not end"},
        {"[v]\nno equals sign\n", "Line 2 of the layout: neither a section header"},
        {"[v]\n=1\n", "Line 2 of the layout: neither a section header"},
        {"[v]\nA B=1\n", "Line 2 of the layout: a key with a character"},
        {"[v]\nA=1\nA=2\n", "Line 3 of the layout: a key that appeared before"},
        {"[v]\nA=1\n[v]\n", "Line 3 of the layout: a section that appeared before"},
        {"[v\n", "Line 1 of the layout: a section header that does not end"},
        {"[]\n", "Line 1 of the layout: a section header that does not end"},
        {"[a]b]\n", "Line 1 of the layout: a bracket inside a section name"},
        {"[v]\nA=\\q\n", "Line 2 of the layout: an unknown escape"},
        {"[v]\nA=ab\\\n", "Line 2 of the layout: an escape cut short"},
        {"[v]\nA=\\u00\n", "Line 2 of the layout: an escape cut short"},
        {"[v]\nA=\\u00G1\n", "Line 2 of the layout: an escape with a character"},
        {"[v]\nA=\\uD800\n", "Line 2 of the layout: an unpaired surrogate"},
        {"[v]\nA=\\uDC00\\uD800\n", "Line 2 of the layout: an unpaired surrogate"},
        {"[v]\nA=\xC4\x83\n", "Line 2 of the layout: a byte that is not printable ASCII"},
        {std::string("[v]\nA=a\0b\n", 10), "Line 2 of the layout: a byte that is not printable"},
        {"\xEF\xBB\xBF[v]\nA=1\n", "Line 1 of the layout: an entry before the first section"},
        {"[v]\nA=1\r\r\n", "Line 2 of the layout: a byte that is not printable ASCII"},
    };
    for (const Case &test : cases) {
        try {
            IniDocument::parse(test.text);
            ADD_FAILURE() << "accepted: " << test.text;
        } catch (const LayoutError &error) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(std::string(error.what()).rfind(test.message, 0), 0u)
                << test.text << "\n -> " << error.what();
        }
    }
}

} // namespace
