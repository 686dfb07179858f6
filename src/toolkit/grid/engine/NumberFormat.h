#pragma once

#include <QLocale>
#include <QString>

namespace toolkit::grid {

// A display format for numbers in the notation accountants know: "0.00", ",0.00", "#,##0.00",
// with up to three sections "positive;negative;zero". In a section '0' is a digit always shown,
// '#' a digit shown when significant, '.' the decimal point, a ',' anywhere before the decimal
// point turns on thousands separators; any other character, or text in quotes, is literal.
// When a negative section is given it is applied to the absolute value (so ",0.00;-,0.00"
// writes "-5,00" and ",0.00;(,0.00)" writes "(5,00)"); otherwise a minus sign precedes the
// positive section. The decimal point and the thousands separator are the locale's:
// ",0.00;-,0.00" shows 1234.5 as "1.234,50" in Romanian and "1,234.50" in English.
class NumberFormat {
public:
    NumberFormat() = default;
    explicit NumberFormat(const QString &pattern);

    bool isEmpty() const { return m_pattern.isEmpty(); }
    const QString &pattern() const { return m_pattern; }
    QString format(double value, const QLocale &locale) const;

    struct Section {
        QString prefix;
        QString suffix;
        int minimumIntegerDigits = 0;
        int minimumDecimals = 0;
        int maximumDecimals = 0;
        bool grouping = false;
    };

private:
    QString m_pattern;
    Section m_positive;
    Section m_negative;
    Section m_zero;
    bool m_hasNegative = false;
    bool m_hasZero = false;
};

} // namespace toolkit::grid
