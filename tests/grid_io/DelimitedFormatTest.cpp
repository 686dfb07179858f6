#include <grid/io/DelimitedFormat.h>

#include <gtest/gtest.h>

namespace {

using toolkit::grid::DelimitedFormat;

struct QuotingCase {
    DelimitedFormat format;
    const char *value;
    bool isText;
    const char *expected;
};

TEST(DelimitedFormat, EnclosesAndDoublesAsEachVariantSays) {
    // Enclosing and doubling are independent: in "x" as a non-text CSV value has both its quotes
    // doubled but gets none around it, because it holds no separator or line break.
    const QuotingCase cases[] = {
        // CSV: text always enclosed, inner quotes doubled
        {DelimitedFormat::csv(','), "abc", true, "\"abc\""},
        {DelimitedFormat::csv(','), "", true, "\"\""},
        {DelimitedFormat::csv(','), "say \"hi\"", true, "\"say \"\"hi\"\"\""},
        {DelimitedFormat::csv(','), "\"", true, "\"\"\"\""},
        // CSV: other values enclosed only for the separator, CR or LF
        {DelimitedFormat::csv(','), "1234,5", false, "\"1234,5\""},
        {DelimitedFormat::csv(';'), "1234,5", false, "1234,5"},
        {DelimitedFormat::csv(';'), "1;2", false, "\"1;2\""},
        {DelimitedFormat::csv(';'), "1\n2", false, "\"1\n2\""},
        {DelimitedFormat::csv(';'), "1\r2", false, "\"1\r2\""},
        {DelimitedFormat::csv(';'), "05.03.2025", false, "05.03.2025"},
        {DelimitedFormat::csv(';'), "in \"x\"", false, "in \"\"x\"\""},
        // Text: between quotes, inner quotes unchanged, nothing else touched
        {DelimitedFormat::text(), "say \"hi\"", true, "\"say \"hi\"\""},
        {DelimitedFormat::text(), "a\tb", true, "\"a\tb\""},
        {DelimitedFormat::text(), "1,5", false, "\"1,5\""},
        {DelimitedFormat::text(), "", false, "\"\""},
        {DelimitedFormat::text(), " padded ", true, "\" padded \""},
    };
    for (const QuotingCase &test : cases) {
        // The string is not empty at the start, so a format that cleared the buffer instead of
        // adding to it would fail.
        std::string out = "x";
        test.format.appendValue(out, test.value, test.isText);
        EXPECT_EQ(out, std::string("x") + test.expected)
            << "value [" << test.value << "] text " << test.isText << " separator ["
            << test.format.separator << "]";
    }
}

// With the apostrophe asked for, a text that a spreadsheet would run gets one in front, inside
// its quotes; numbers and harmless texts are written as without it.
TEST(DelimitedFormat, AnApostropheGoesBeforeATextThatLooksLikeAFormula) {
    using toolkit::grid::FormulaTexts;
    const DelimitedFormat csv = DelimitedFormat::csv(';', FormulaTexts::Apostrophe);
    const DelimitedFormat text = DelimitedFormat::text(FormulaTexts::Apostrophe);
    const QuotingCase cases[] = {
        {csv, "=HYPERLINK(\"http://x\")", true, "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {csv, "@SUM(A1)", true, "\"'@SUM(A1)\""},
        {csv, "+40", true, "\"'+40\""},
        {csv, "-x", true, "\"'-x\""},
        {csv, "\tx", true, "\"'\tx\""},
        {csv, "\rx", true, "\"'\rx\""},
        {csv, "a=b", true, "\"a=b\""},
        {csv, " =x", true, "\" =x\""},
        {csv, "", true, "\"\""},
        {csv, "-12,50", false, "-12,50"},
        {csv, "-1;5", false, "\"-1;5\""},
        {text, "=1+2", true, "\"'=1+2\""},
        {text, "@x", true, "\"'@x\""},
        {text, "x", true, "\"x\""},
        {text, "-12,50", false, "\"-12,50\""},
        // Without it, the same texts as they are.
        {DelimitedFormat::csv(';'), "=1+2", true, "\"=1+2\""},
        {DelimitedFormat::text(), "@x", true, "\"@x\""},
    };
    for (const QuotingCase &test : cases) {
        std::string out;
        test.format.appendValue(out, test.value, test.isText);
        EXPECT_EQ(out, test.expected) << "value [" << test.value << "] text " << test.isText;
    }
}

} // namespace
