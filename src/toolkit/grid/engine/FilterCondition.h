#pragma once

#include <dataset/ColumnType.h>

#include <QLocale>
#include <QString>

#include <string>

namespace toolkit::grid {

// The condition of one filter row cell, parsed once from the text the user typed.
// - Text columns: the rows whose text contains the typed text, compared folded (TextFolding).
// - Numbers, dates and timestamps: a plain value means equals; a prefix "<", "<=", ">", ">=",
//   "<>" (or "=") compares. Numbers may be written as the locale writes them ("1.234,5" in
//   Romanian) or with a decimal point ("1234.5"). Dates may be typed in the locale's short
//   format (a two-digit year means 20yy) or as YYYY-MM-DD; on a timestamp column a date
//   stands for that whole day ("2025-03-05" equals every moment of it, "<2025-03-05" is before
//   it), and "YYYY-MM-DD HH:MM:SS" for one moment.
// - Booleans: "True"/"False" (also "1"/"0", "da"/"nu", "yes"/"no"), as the three-state check
//   box of the filter row writes them.
// A null cell passes no condition, "<>" included.
// Text that does not parse (a "<" alone, "abc" on a number column, a date that does not
// exist, any condition on a bytes column) makes an invalid condition, which is ignored: the
// rows stay as if the cell were empty, and the filter row shows the cell as not understood.
// An empty cell (blanks only) is no condition at all.
class FilterCondition {
public:
    enum class Operator {
        None,
        Contains,
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual
    };

    FilterCondition() = default;
    static FilterCondition parse(const QString &text, ColumnType type,
                                 const QLocale &locale = QLocale());

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_operator == Operator::None && m_valid; }
    bool isValid() const { return m_valid; }
    // A condition that takes part in filtering: neither empty nor invalid.
    bool isActive() const { return m_valid && m_operator != Operator::None; }
    Operator op() const { return m_operator; }
    // Contains: the folded text searched for.
    const std::string &needle() const { return m_needle; }
    // The compared value as the inclusive range [low, high] in the column's numeric form
    // (number, Julian day, microseconds, 0/1): one point, or a whole day on a timestamp.
    double low() const { return m_low; }
    double high() const { return m_high; }

    // Numeric comparison of a non-null value (not for Contains).
    bool matches(double value) const {
        switch (m_operator) {
        case Operator::Equal:
            return value >= m_low - m_tolerance && value <= m_high + m_tolerance;
        case Operator::NotEqual:
            return value < m_low - m_tolerance || value > m_high + m_tolerance;
        case Operator::Less:
            return value < m_low - m_tolerance;
        case Operator::LessOrEqual:
            return value <= m_high + m_tolerance;
        case Operator::Greater:
            return value > m_high + m_tolerance;
        case Operator::GreaterOrEqual:
            return value >= m_low - m_tolerance;
        case Operator::None:
        case Operator::Contains:
            break;
        }
        return true;
    }

    // "[conts] contine '401'", "[valoare_lei] >= 100": one line of the filter panel.
    QString description(const QString &caption) const;

private:
    QString m_text;
    Operator m_operator = Operator::None;
    bool m_valid = true;
    std::string m_needle;
    double m_low = 0;
    double m_high = 0;
    double m_tolerance = 0; // for doubles: typed decimals against binary fractions
    QString m_shown;        // the value as the description writes it
};

} // namespace toolkit::grid
