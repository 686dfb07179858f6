/*
 * Reads what was typed in a filter cell into an operator and a numeric range, or into a folded
 * needle for text columns. parse() splits off the operator, then hands the rest to the number,
 * date or boolean reader for the column's type. Those readers return nullopt for text they do not
 * understand, which leaves the condition invalid. description() later puts the operator and the
 * kept value together again for display.
 */
#include "FilterCondition.h"

#include "CellFormatter.h"
#include "TextFolding.h"

#include <dataset/CalendarValues.h>

#include <QDate>

#include <cmath>
#include <optional>

namespace toolkit::grid {

namespace {

using Operator = FilterCondition::Operator;

// Splits a leading comparison operator off `text` (trimmed); Equal when there is none.
Operator takeOperator(QString &text) {
    // Order matters: the two-character operators come before their first characters, or "<=5"
    // would be taken as "<" with the value "=5".
    static const std::pair<const char *, Operator> prefixes[] = {
        {"<=", Operator::LessOrEqual}, {">=", Operator::GreaterOrEqual},
        {"<>", Operator::NotEqual},    {"!=", Operator::NotEqual},
        {"<", Operator::Less},         {">", Operator::Greater},
        {"=", Operator::Equal},
    };
    for (const auto &[prefix, op] : prefixes) {
        if (text.startsWith(QLatin1String(prefix))) {
            text = text.mid(qsizetype(qstrlen(prefix))).trimmed();
            return op;
        }
    }
    return Operator::Equal;
}

// The locale's reading wins and the C locale is only the second try. In Romanian "1.234" is
// therefore 1234, not a little over one.
std::optional<double> parseNumber(const QString &text, const QLocale &locale) {
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Tries ISO first, then the grid's format with a four-digit year, then with a two-digit one; the
// first valid date wins. The result is a Julian day.
std::optional<std::int32_t> parseDate(const QString &text, const QLocale &locale) {
    const QByteArray utf8 = text.toUtf8();
    if (auto iso = calendar::parseIsoDate(std::string_view(utf8.constData(), utf8.size())))
        return iso;
    // What the grid shows is what the filter row reads.
    const QString full = gridDateFormat(locale);
    QString shortYear = full;
    shortYear.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    // Day and month may be typed with one digit ("5.3.2025"), the year with two ("05.03.25").
    auto relaxed = [](QString f) {
        // A single "d" or "M" reads one or two digits, so "dd.MM.yyyy" relaxed to "d.M.yyyy" takes
        // "5.3.2025" and "15.12.2025".
        f.replace(QLatin1String("dd"), QLatin1String("d"));
        f.replace(QLatin1String("MM"), QLatin1String("M"));
        return f;
    };
    for (const QString &candidate : {full, relaxed(full)}) {
        const QDate date = locale.toDate(text, candidate);
        if (date.isValid())
            return std::int32_t(date.toJulianDay());
    }
    for (const QString &candidate : {shortYear, relaxed(shortYear)}) {
        const QDate date = locale.toDate(text, candidate);
        // Qt reads a two-digit year as 19yy, so "25" arrives as 1925 and is moved to 2025.
        if (date.isValid())
            return std::int32_t(date.addYears(date.year() < 2000 ? 100 : 0).toJulianDay());
    }
    return std::nullopt;
}

// The typed text is folded before comparing, so words added to these lists must be in folded form.
std::optional<bool> parseBoolean(const QString &text) {
    const QString folded = foldText(text);
    for (const char *word : {"true", "1", "da", "yes", "adevarat"}) {
        if (folded == QLatin1String(word))
            return true;
    }
    for (const char *word : {"false", "0", "nu", "no", "fals"}) {
        if (folded == QLatin1String(word))
            return false;
    }
    return std::nullopt;
}

QString operatorText(Operator op) {
    switch (op) {
    case Operator::Equal:
        return QStringLiteral("=");
    case Operator::NotEqual:
        return QStringLiteral("<>");
    case Operator::Less:
        return QStringLiteral("<");
    case Operator::LessOrEqual:
        return QStringLiteral("<=");
    case Operator::Greater:
        return QStringLiteral(">");
    case Operator::GreaterOrEqual:
        return QStringLiteral(">=");
    case Operator::Contains:
        return QStringLiteral("contine");
    case Operator::None:
        break;
    }
    return {};
}

} // namespace

FilterCondition FilterCondition::parse(const QString &text, ColumnType type,
                                       const QLocale &locale) {
    FilterCondition condition;
    condition.m_text = text;
    QString value = text.trimmed();
    if (value.isEmpty())
        return condition;

    if (type == ColumnType::Text) {
        condition.m_operator = Operator::Contains;
        // The needle comes from the untrimmed text: blanks typed around a word are part of the
        // search. Trimming above only serves to detect an empty cell.
        condition.m_needle = foldText(text).toStdString();
        condition.m_shown = text;
        return condition;
    }

    // Invalid until proven otherwise: each early return from here on hands back a condition that
    // keeps the typed text but does not filter.
    condition.m_valid = false;
    if (type == ColumnType::Bytes)
        return condition;
    const Operator op = takeOperator(value);
    if (value.isEmpty())
        return condition;
    // Kept without its operator, since description() writes that itself.
    condition.m_shown = value;

    switch (type) {
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Double: {
        const auto number = parseNumber(value, locale);
        if (!number)
            return condition;
        condition.m_low = condition.m_high = *number;
        // The tolerance grows with the value: about 1.2e-6 for 1234.5, and never below 1e-9.
        // Integer columns keep a tolerance of 0 and compare exactly.
        if (type == ColumnType::Double)
            condition.m_tolerance = 1e-9 * std::max(1.0, std::fabs(*number));
        break;
    }
    case ColumnType::Date: {
        const auto day = parseDate(value, locale);
        if (!day)
            return condition;
        condition.m_low = condition.m_high = *day;
        break;
    }
    case ColumnType::Timestamp: {
        const QByteArray utf8 = value.toUtf8();
        // A full moment is tried before a bare date, because the two give different ranges: one
        // point or a whole day.
        if (auto moment
            = calendar::parseIsoTimestamp({utf8.constData(), std::size_t(utf8.size())})) {
            condition.m_low = condition.m_high = double(*moment);
        } else if (auto day = parseDate(value, locale)) {
            // Widened to 64 bits before multiplying, as the microseconds of a present-day date far
            // exceed 32 bits. 2025-03-05 is day 20152 after the epoch.
            const double start = double(std::int64_t(*day - calendar::unixEpochJulianDay)
                                        * calendar::microsecondsPerDay);
            condition.m_low = start;
            // The range is inclusive, so it ends one microsecond before the next midnight. "<="
            // then takes in the whole day and ">" starts with the following one.
            condition.m_high = start + double(calendar::microsecondsPerDay - 1);
        } else {
            return condition;
        }
        break;
    }
    case ColumnType::Boolean: {
        // True and false have no order here, so "<" and its relatives leave the condition invalid.
        if (op != Operator::Equal && op != Operator::NotEqual)
            return condition;
        const auto flag = parseBoolean(value);
        if (!flag)
            return condition;
        condition.m_low = condition.m_high = *flag ? 1 : 0;
        // Replaces the typed word, so "da" and "1" are both described as "True".
        condition.m_shown = *flag ? QStringLiteral("True") : QStringLiteral("False");
        break;
    }
    case ColumnType::Text:
    case ColumnType::Bytes:
        return condition;
    }
    // Set only after the value has been read; a condition that failed keeps Operator::None and is
    // told from an empty one by m_valid.
    condition.m_operator = op;
    condition.m_valid = true;
    return condition;
}

// Only text searches get quotes around the value, which makes leading and trailing blanks visible.
// An empty or invalid condition gives an empty string.
QString FilterCondition::description(const QString &caption) const {
    if (!isActive())
        return {};
    const QString value = m_operator == Operator::Contains ? u'\'' + m_shown + u'\'' : m_shown;
    return u'[' + caption + QStringLiteral("] ") + operatorText(m_operator) + u' ' + value;
}

} // namespace toolkit::grid
