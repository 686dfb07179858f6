/*
 * Turns one cell of a data set column into the text shown for it. The constructor derives a date
 * format and a second locale without thousands separators once, so formatting a cell only reads
 * them. text() is the entry for whole cells: it settles nulls first, then passes the value to the
 * routine for the column's type. Timestamps go through date() for their day part, so both types
 * write a day alike.
 */
#include "CellFormatter.h"

#include <dataset/CalendarValues.h>

#include <QDate>
#include <QTime>

namespace toolkit::grid {

namespace {

// Where a locale's short date format has no numbers to offer (the C and POSIX locales write
// "1 Mar 2025"), the grid writes its dates as the date edits do.
const QString fallbackDateFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

// Walks the short format in runs of one repeated letter: "d/M/yy" gives the runs d, /, M, /, yy
// and comes out as "d/M/yyyy". A format lacking a day, a month or a year falls back as a whole.
QString gridDateFormat(const QLocale &locale) {
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString format;
    bool day = false, month = false, year = false;
    for (qsizetype at = 0; at < shortFormat.size();) {
        const QChar letter = shortFormat[at];
        if (letter == u'\'') { // quoted text, as the "г." of Bulgarian dates
            const qsizetype end = shortFormat.indexOf(u'\'', at + 1);
            // A quote that is never closed takes the rest of the format, so the loop still ends.
            const qsizetype next = end < 0 ? shortFormat.size() : end + 1;
            format += shortFormat.mid(at, next - at);
            at = next;
            continue;
        }
        qsizetype run = 1;
        while (at + run < shortFormat.size() && shortFormat[at + run] == letter)
            ++run;
        if (letter == u'y') {
            format += QStringLiteral("yyyy"); // "yy" would lose the century
            year = true;
        } else if ((letter == u'd' || letter == u'M') && run <= 2) {
            format += shortFormat.mid(at, run);
            (letter == u'd' ? day : month) = true;
        } else if (letter.isLetter()) {
            return fallbackDateFormat; // a month or weekday name, an era
        } else {
            format += shortFormat.mid(at, run);
        }
        at += run;
    }
    return day && month && year ? format : fallbackDateFormat;
}

CellFormatter::CellFormatter(const QLocale &locale)
    : m_locale(locale)
    , m_plainLocale(locale)
    , m_dateFormat(gridDateFormat(locale)) {
    // Only the copy loses its separators; m_locale keeps its own options, which a NumberFormat is
    // given.
    m_plainLocale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
}

QString CellFormatter::text(const Column &column, std::size_t row,
                            const NumberFormat &format) const {
    if (column.isNull(row))
        return {};
    switch (column.type()) {
    case ColumnType::Text: {
        const std::string_view value = column.text(row);
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    case ColumnType::Bytes:
        return QStringLiteral("(binary)");
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Double:
        return number(column.number(row), column.type(), format);
    case ColumnType::Boolean:
        return boolean(column.boolean(row));
    case ColumnType::Date:
        return date(column.integer(row));
    case ColumnType::Timestamp:
        return timestamp(column.bigint(row));
    }
    return {};
}

QString CellFormatter::number(double value, ColumnType type, const NumberFormat &format) const {
    if (!format.isEmpty())
        return format.format(value, m_locale);
    if (type == ColumnType::Double)
        return m_plainLocale.toString(value, 'g', 15);
    // The cast picks the integer overload; a double would be written with six significant digits,
    // 1234567 as "1.23457e+06".
    return m_plainLocale.toString(static_cast<qlonglong>(value));
}

QString CellFormatter::date(std::int32_t julianDay) const {
    return m_locale.toString(QDate::fromJulianDay(julianDay), m_dateFormat);
}

QString CellFormatter::timestamp(std::int64_t microseconds) const {
    std::int64_t days = microseconds / calendar::microsecondsPerDay;
    std::int64_t rest = microseconds % calendar::microsecondsPerDay;
    // Division truncates toward zero, so moments before 1970 leave a negative rest. For -1
    // microsecond, days 0 and rest -1 become day -1 and the last microsecond of that day, shown as
    // 23:59:59.
    if (rest < 0) {
        rest += calendar::microsecondsPerDay;
        --days;
    }
    // Milliseconds of a day fit an int; fractions of a second are cut off, not rounded.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(rest / 1000));
    return date(std::int32_t(days + calendar::unixEpochJulianDay)) + u' '
           + time.toString(QStringLiteral("HH:mm:ss"));
}

QString CellFormatter::boolean(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace toolkit::grid
