/*
 * Keeps a table as a vector of typed columns beside a separate row count, and turns cells into
 * QVariant and back according to the column's type, not the variant's. Loading fills the columns
 * directly and counts a row once it is complete, while the row operations here change every column
 * and the count together. All of this relies on each column holding exactly as many cells as there
 * are rows.
 */
#include "DataSet.h"

#include "CalendarValues.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <stdexcept>

namespace toolkit {

namespace {

// Folds only A to Z and compares all other bytes exactly, independent of the locale: "Name"
// matches "NAME", but an accented letter in UTF-8 matches only its own case.
bool sameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        if (lower(left[i]) != lower(right[i]))
            return false;
    }
    return true;
}

// Being noreturn, it lets each conversion in setValue() go straight on after its check, with no
// else branch.
[[noreturn]] void badValue(const Column &column, const QVariant &value) {
    throw std::invalid_argument("value \"" + value.toString().toStdString() + "\" does not fit the "
                                + std::string(columnTypeName(column.type())) + " column "
                                + column.name());
}

} // namespace

int DataSet::addColumn(std::string name, ColumnType type, int maxLength) {
    m_columns.emplace_back(std::move(name), type, maxLength);
    Column &added = m_columns.back();
    // Rows that already exist get a null in the new column, so that it is as long as the others:
    // with 3 rows counted, 3 nulls are appended.
    for (std::size_t row = 0; row < m_rowCount; ++row)
        added.appendNull();
    ++m_version;
    return columnCount() - 1;
}

int DataSet::columnIndex(std::string_view name) const {
    // A linear search, so the first column wins when two have the same name.
    for (int i = 0; i < columnCount(); ++i) {
        if (sameName(column(i).name(), name))
            return i;
    }
    return -1;
}

void DataSet::reserve(std::size_t rows) {
    for (Column &column : m_columns)
        column.reserve(rows);
}

void DataSet::finishRow() {
    // Only counts; it does not check that the columns were filled. A column left out for one row,
    // even for a null, would show its later values one row too early.
    ++m_rowCount;
    ++m_version;
}

QVariant DataSet::value(std::size_t row, int columnIndex) const {
    const Column &cell = column(columnIndex);
    // Must come before the switch: a null integer cell reads as 0 and could not be told from a
    // real zero.
    if (cell.isNull(row))
        return {};
    switch (cell.type()) {
    case ColumnType::Text: {
        const std::string_view text = cell.text(row);
        // The size is passed because a string_view need not end in a zero byte.
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case ColumnType::Bytes: {
        const std::string_view bytes = cell.text(row);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case ColumnType::Integer:
        return cell.integer(row);
    case ColumnType::BigInt:
        // std::int64_t is long on some platforms, a type QVariant has no constructor for, so the
        // cast names the one that callers get back.
        return static_cast<qlonglong>(cell.bigint(row));
    case ColumnType::Double:
        return cell.real(row);
    case ColumnType::Boolean:
        return cell.boolean(row);
    case ColumnType::Date:
        return calendar::toQDate(cell.integer(row));
    case ColumnType::Timestamp:
        return calendar::toQDateTime(cell.bigint(row));
    }
    return {};
}

void DataSet::setValue(std::size_t row, int columnIndex, const QVariant &value) {
    Column &cell = column(columnIndex);
    // Raised before the conversion, so the version also moves when the value is refused and the
    // cell stays as it was.
    ++m_version;
    // A null is accepted for every column type. Cancelling an edit depends on this, as value()
    // hands out null cells as invalid variants and they come back through here.
    if (!value.isValid() || value.isNull()) {
        cell.setNull(row);
        return;
    }
    bool ok = true;
    switch (cell.type()) {
    case ColumnType::Text:
        cell.setText(row, value.toString().toStdString());
        return;
    case ColumnType::Bytes: {
        // The named array keeps the bytes alive while the string_view below points into them.
        const QByteArray bytes = value.toByteArray();
        cell.setText(row,
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    case ColumnType::Integer: {
        const int number = value.toInt(&ok);
        if (!ok)
            badValue(cell, value);
        cell.setInteger(row, number);
        return;
    }
    case ColumnType::BigInt: {
        const qlonglong number = value.toLongLong(&ok);
        if (!ok)
            badValue(cell, value);
        cell.setBigInt(row, number);
        return;
    }
    case ColumnType::Double: {
        const double number = value.toDouble(&ok);
        // Text such as "nan" or "inf" converts with ok set, so finiteness needs its own test.
        if (!ok || !std::isfinite(number))
            badValue(cell, value);
        cell.setDouble(row, number);
        return;
    }
    case ColumnType::Boolean:
        cell.setBoolean(row, value.toBool());
        return;
    case ColumnType::Date: {
        // A date with a time gives the day it shows in its own time zone. The cell stores the
        // Julian day, so 1970-01-01 becomes 2440588.
        const QDate date = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                         : value.toDate();
        if (!date.isValid())
            badValue(cell, value);
        cell.setInteger(row, static_cast<std::int32_t>(date.toJulianDay()));
        return;
    }
    case ColumnType::Timestamp: {
        // A plain date stands for the first moment of that day in local time, which is not 00:00
        // where a clock change skips midnight.
        const QDateTime stamp = value.metaType().id() == QMetaType::QDate
                                    ? value.toDate().startOfDay()
                                    : value.toDateTime();
        if (!stamp.isValid())
            badValue(cell, value);
        cell.setBigInt(row, calendar::fromQDateTime(stamp));
        return;
    }
    }
}

std::size_t DataSet::insertRow(std::size_t row) {
    // `row` may equal the row count, which is how appendRow() adds at the end. Rows from `row` on
    // move down by one, so indices saved for them no longer fit.
    for (Column &column : m_columns)
        column.insertNull(row);
    ++m_rowCount;
    ++m_version;
    return row;
}

std::size_t DataSet::appendRow() {
    return insertRow(m_rowCount);
}

void DataSet::removeRow(std::size_t row) {
    for (Column &column : m_columns)
        column.remove(row);
    --m_rowCount;
    ++m_version;
}

void DataSet::clearRows() {
    for (Column &column : m_columns)
        column.clear();
    m_rowCount = 0;
    ++m_version;
}

void DataSet::clear() {
    m_columns.clear();
    m_rowCount = 0;
    // The version goes on rising instead of restarting at 0, so that a number remembered from
    // before does not match the emptied table.
    ++m_version;
}

std::size_t DataSet::memoryUsage() const {
    std::size_t bytes = 0;
    for (const Column &column : m_columns)
        bytes += column.memoryUsage();
    return bytes;
}

} // namespace toolkit
