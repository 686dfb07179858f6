#include <formats/CodePage.h>

#include <gtest/gtest.h>

#include <stdexcept>

using toolkit::CodePage;

namespace {

struct FitCase {
    const char *charset;
    QString text;
    QString expected;
};

class CodePageFit : public testing::TestWithParam<FitCase> {};

TEST_P(CodePageFit, KeepsWhatTheCodePageHoldsAndReplacesTheRest) {
    const FitCase &c = GetParam();
    EXPECT_EQ(CodePage(c.charset).fit(c.text), c.expected) << c.charset;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePageFit,
    testing::Values(
        // Central European code page: Romanian letters with comma below are missing, the
        // cedilla forms are there.
        FitCase{"CP1250", QString::fromUtf8("Timi\u0219oara"), QString::fromUtf8("Timi?oara")},
        FitCase{"CP1250", QString::fromUtf8("Timi\u015Foara"), QString::fromUtf8("Timi\u015Foara")},
        FitCase{"CP1250", QString::fromUtf8("\u0103\u00E2\u00EE\u0163"),
                QString::fromUtf8("\u0103\u00E2\u00EE\u0163")},
        // Western European has neither; one "?" per character, also for one outside the BMP.
        FitCase{"CP1252", QString::fromUtf8("\u0219\u021B x \U0001F600"), QStringLiteral("?? x ?")},
        FitCase{"ISO-8859-1", QString::fromUtf8("caf\u00E9 \u20AC"),
                QString::fromUtf8("caf\u00E9 ?")},
        FitCase{"CP1252", QString(), QString()},
        // UTF-8 holds everything; a lone surrogate is no character in any code page.
        FitCase{"UTF-8", QString::fromUtf8("\u0219\U0001F600"),
                QString::fromUtf8("\u0219\U0001F600")},
        FitCase{"UTF-8", QString(QChar(0xD800)) + "a", QStringLiteral("?a")},
        FitCase{"ASCII", QString(QChar(0xD800)) + "a", QStringLiteral("?a")}));

TEST(CodePage, EncodesToTheCodePagesBytes) {
    EXPECT_EQ(CodePage("CP1250").encode(QString::fromUtf8("\u0103\u0219")), QByteArray("\xE3?"));
    EXPECT_EQ(CodePage("CP1250").decode(QByteArray("\xE3\xBA")), QString::fromUtf8("\u0103\u015F"));
}

TEST(CodePage, ABytesTheCodePageLeavesUndefinedDecodesAsQuestionMark) {
    // 0x81 names no character in the Windows Latin 1 code page.
    EXPECT_EQ(CodePage("CP1252").decode(QByteArray("a\x81z")), QStringLiteral("a?z"));
}

TEST(CodePage, LongTextCrossesTheConversionBuffer) {
    QString text;
    QString expected;
    for (int i = 0; i < 1000; ++i) {
        text += QString::fromUtf8("\u0219a");
        expected += QStringLiteral("?a");
    }
    EXPECT_EQ(CodePage("CP1250").fit(text), expected);
}

TEST(CodePage, RefusesAnUnknownCharset) {
    EXPECT_THROW(CodePage("NO-SUCH-CHARSET-42"), std::invalid_argument);
}

TEST(CodePage, ProgramWideCodePageCanBeReplaced) {
    const CodePage before = toolkit::ansiCodePage();
    toolkit::setAnsiCodePage(CodePage("CP1250"));
    EXPECT_EQ(toolkit::ansiCodePage().name(), "CP1250");
    EXPECT_EQ(toolkit::ansiCodePage().fit(QString::fromUtf8("\u021B")), QStringLiteral("?"));
    toolkit::setAnsiCodePage(before);
}

} // namespace
