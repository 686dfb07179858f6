/*
 * Turns a pattern into up to three parsed sections once, in the constructor, and then writes
 * numbers from those sections. splitSections cuts the pattern and parseSection reduces each piece
 * to literals, digit counts and a grouping flag. format picks the section by sign and by whether
 * the value rounds to zero, and render builds the text from the absolute value, so the sign comes
 * either from a literal in the section or from format itself.
 */
#include "NumberFormat.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <vector>

namespace toolkit::grid {

namespace {

// Quote marks stay in the pieces because parseSection has to see them again to tell literals from
// digits. A semicolon inside quotes does not split, and the result has at least one element, which
// the constructor relies on.
std::vector<QString> splitSections(const QString &pattern) {
    std::vector<QString> sections(1);
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back().append(c);
    }
    return sections;
}

NumberFormat::Section parseSection(const QString &text) {
    NumberFormat::Section section;
    bool seenDigit = false;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : text) {
        // Literals go to the prefix until the first digit or decimal point, and to the suffix from
        // then on.
        QString *literal = seenDigit ? &section.suffix : &section.prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal->append(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!section.suffix.isEmpty())
                continue; // digits after a literal suffix: ignored rather than misplaced
            seenDigit = true;
            if (afterPoint) {
                ++section.maximumDecimals;
                // A '0' makes the decimals before it compulsory too: "0.00#" gives minimum 2 and
                // maximum 3, while "0.#0" gives 2 and 2.
                if (c == u'0')
                    section.minimumDecimals = section.maximumDecimals;
            } else if (c == u'0') {
                ++section.minimumIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint && section.suffix.isEmpty()) {
            // The point counts as a digit here, so that a literal following it lands in the
            // suffix.
            afterPoint = true;
            seenDigit = true;
        } else if (c == u',' && !afterPoint && section.suffix.isEmpty()) {
            section.grouping = true;
        } else {
            literal->append(c);
        }
    }
    return section;
}

// The digits of `magnitude` (not negative) rounded to `decimals`, as "1234" and "50".
void digitsOf(double magnitude, int decimals, QString &integer, QString &fraction) {
    // Half away from zero, as accountants round (printf would round 2.5 to even).
    const double scale = std::pow(10.0, decimals);
    // From 1e15 on the value is left as it is, and to_chars alone rounds it to the requested
    // decimals.
    if (magnitude * scale < 1e15)
        magnitude = std::round(magnitude * scale) / scale;
    // to_chars, not printf: printf writes the decimal mark of the C library's locale, which the
    // program takes from the environment ("4370,88" under ro_RO), and the point is looked for.
    // The largest double has 309 integer digits.
    std::vector<char> buffer(std::size_t(320 + decimals));
    const std::to_chars_result written
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                        std::chars_format::fixed, decimals);
    const QString text = QString::fromLatin1(buffer.data(), qsizetype(written.ptr - buffer.data()));
    const qsizetype point = text.indexOf(u'.');
    integer = point < 0 ? text : text.left(point);
    fraction = point < 0 ? QString() : text.mid(point + 1);
}

QString render(const NumberFormat::Section &section, double magnitude, const QLocale &locale) {
    QString integer;
    QString fraction;
    digitsOf(magnitude, section.maximumDecimals, integer, fraction);
    // Only the optional decimals are trimmed: with "0.0#", 1.5 arrives as "50" and becomes "5",
    // but 2 keeps one zero.
    while (fraction.size() > section.minimumDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a '0' before the point a zero integer part disappears: "#.##" writes 0.5 as ".5",
    // and a section made only of literals shows just those for zero.
    if (integer == QLatin1String("0") && section.minimumIntegerDigits == 0)
        integer.clear();
    while (integer.size() < section.minimumIntegerDigits)
        integer.prepend(u'0');
    if (section.grouping && integer.size() > 3) {
        const QString separator = locale.groupSeparator();
        QString grouped;
        // Digits ahead of the first separator: 1234567 has head 1, so separators go before indexes
        // 1 and 4. With 123456 head is 0, and the i > 0 test prevents a leading separator.
        const qsizetype head = integer.size() % 3;
        for (qsizetype i = 0; i < integer.size(); ++i) {
            if (i > 0 && (i - head) % 3 == 0)
                grouped += separator;
            grouped += integer[i];
        }
        integer = grouped;
    }
    QString result = section.prefix + integer;
    if (!fraction.isEmpty())
        result += locale.decimalPoint() + fraction;
    return result + section.suffix;
}

// Has to round the same way as digitsOf, so that a value is called zero exactly when its digits
// would be: 0.004 at two decimals gives round(0.4) = 0.
bool roundsToZero(double magnitude, int decimals) {
    return std::round(magnitude * std::pow(10.0, decimals)) == 0.0;
}

} // namespace

NumberFormat::NumberFormat(const QString &pattern)
    : m_pattern(pattern) {
    const std::vector<QString> sections = splitSections(pattern);
    m_positive = parseSection(sections[0]);
    // An empty section counts as absent: "0.00;;-" writes negatives with the positive section and
    // a minus sign, and zero as "-". Sections after the third are ignored.
    if (sections.size() > 1 && !sections[1].isEmpty()) {
        m_negative = parseSection(sections[1]);
        m_hasNegative = true;
    }
    if (sections.size() > 2 && !sections[2].isEmpty()) {
        m_zero = parseSection(sections[2]);
        m_hasZero = true;
    }
}

QString NumberFormat::format(double value, const QLocale &locale) const {
    if (std::isnan(value))
        return locale.toString(value);
    const double magnitude = std::fabs(value);
    const Section &chosen = value < 0 && m_hasNegative ? m_negative : m_positive;
    // A value that rounds to zero shows as zero, never as "-0,00".
    if (roundsToZero(magnitude, chosen.maximumDecimals))
        return render(m_hasZero ? m_zero : m_positive, 0.0, locale);
    if (value < 0 && !m_hasNegative)
        return locale.negativeSign() + render(m_positive, magnitude, locale);
    return render(chosen, magnitude, locale);
}

} // namespace toolkit::grid
