#pragma once

#include "NumberFormat.h"

#include <dataset/Column.h>

#include <QLocale>
#include <QString>

#include <cstdint>

namespace toolkit::grid {

// How the grid writes a date in `locale`, in its cells, its exports and what it copies: the
// locale's short date format, in the locale's order of day, month and year, with the year in
// four digits ("dd.MM.yyyy" in Romanian, "M/d/yyyy" in American English, "dd.MM.yyyy" where
// German writes "dd.MM.yy"). A locale whose short date is not day, month and year in digits
// (C and POSIX write "1 Mar 2025") gets the date edits' "dd.MM.yyyy".
QString gridDateFormat(const QLocale &locale);

// The text a cell shows, by its column's type, in one locale:
// - text as stored; bytes as "(binary)";
// - integers as plain digits (no thousands separators: document lines, years, codes);
// - doubles with up to 15 significant digits, the locale's decimal point and no thousands
//   separators (1234.5 -> "1234,5" in Romanian), unless a NumberFormat is given;
// - dates in gridDateFormat(); timestamps as that date and "HH:mm:ss";
// - booleans as "True" and "False" (the texts the filter row accepts too);
// - null as the empty text.
// Exports and the clipboard use the same texts, so what is copied is what is shown.
class CellFormatter {
public:
    explicit CellFormatter(const QLocale &locale = QLocale());

    const QLocale &locale() const { return m_locale; }
    QString text(const Column &column, std::size_t row, const NumberFormat &format = {}) const;
    QString number(double value, ColumnType type, const NumberFormat &format = {}) const;
    QString date(std::int32_t julianDay) const;
    QString timestamp(std::int64_t microseconds) const;
    static QString boolean(bool value);
    // gridDateFormat() of the formatter's locale.
    const QString &dateFormat() const { return m_dateFormat; }

private:
    QLocale m_locale;
    QLocale m_plainLocale; // the same without thousands separators
    QString m_dateFormat;
};

} // namespace toolkit::grid
