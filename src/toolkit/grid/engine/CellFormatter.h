#pragma once

#include "NumberFormat.h"

#include <Column.h>

#include <QLocale>
#include <QString>

#include <cstdint>

namespace toolkit::grid {

// The text a cell shows, by its column's type, in one locale:
// - text as stored; bytes as "(binary)";
// - integers as plain digits (no thousands separators: document lines, years, codes);
// - doubles with up to 15 significant digits, the locale's decimal point and no thousands
//   separators (1234.5 -> "1234,5" in Romanian), unless a NumberFormat is given;
// - dates in the locale's short date format, always with four-digit years ("05.03.2025" in
//   Romanian, "3/5/2025" in American English); timestamps as that date and "HH:mm:ss";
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
    // The locale's short date format with a four-digit year ("dd.MM.yyyy", "M/d/yyyy").
    const QString &dateFormat() const { return m_dateFormat; }

private:
    QLocale m_locale;
    QLocale m_plainLocale; // the same without thousands separators
    QString m_dateFormat;
};

} // namespace toolkit::grid
