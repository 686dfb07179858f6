#include "CellFormatter.h"

#include <CalendarValues.h>

#include <QDate>
#include <QTime>

namespace toolkit::grid {

namespace {

// The locale's short date format with the year written in full: "M/d/yy" becomes "M/d/yyyy".
QString fullYearFormat(QString format) {
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

CellFormatter::CellFormatter(const QLocale &locale)
    : m_locale(locale)
    , m_plainLocale(locale)
    , m_dateFormat(fullYearFormat(locale.dateFormat(QLocale::ShortFormat))) {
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
    return m_plainLocale.toString(static_cast<qlonglong>(value));
}

QString CellFormatter::date(std::int32_t julianDay) const {
    return m_locale.toString(QDate::fromJulianDay(julianDay), m_dateFormat);
}

QString CellFormatter::timestamp(std::int64_t microseconds) const {
    std::int64_t days = microseconds / calendar::microsecondsPerDay;
    std::int64_t rest = microseconds % calendar::microsecondsPerDay;
    if (rest < 0) {
        rest += calendar::microsecondsPerDay;
        --days;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(rest / 1000));
    return date(std::int32_t(days + calendar::unixEpochJulianDay)) + u' '
           + time.toString(QStringLiteral("HH:mm:ss"));
}

QString CellFormatter::boolean(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace toolkit::grid
