#pragma once

#include "Column.h"

#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// An in-memory table of typed columns: the rows of one query result, or of a small table of our
// own. A loader appends one value to every column and then calls finishRow(). Every change bumps
// version(), so that views over the data (sort orders, filters, caches) can tell they are stale.
class DataSet {
public:
    int addColumn(std::string name, ColumnType type, int maxLength = 0);
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    Column &column(int index) { return m_columns[static_cast<std::size_t>(index)]; }
    const Column &column(int index) const { return m_columns[static_cast<std::size_t>(index)]; }
    // Index of the column named `name` (ASCII case-insensitive, as SQL names), -1 when none.
    int columnIndex(std::string_view name) const;

    std::size_t rowCount() const { return m_rowCount; }
    void reserve(std::size_t rows);
    void finishRow();

    // Cell access for edits and small tables: null is an invalid QVariant; text is QString,
    // Integer int, BigInt qlonglong, Double double, Boolean bool, Date QDate, Timestamp
    // QDateTime, Bytes QByteArray.
    QVariant value(std::size_t row, int columnIndex) const;
    // Throws std::invalid_argument when the value cannot be converted to the column's type.
    void setValue(std::size_t row, int columnIndex, const QVariant &value);

    std::size_t insertRow(std::size_t row); // a row of nulls at `row`; returns it
    std::size_t appendRow();
    void removeRow(std::size_t row);

    void clearRows(); // keeps the columns
    void clear();     // columns too
    void touch() { ++m_version; }
    std::uint64_t version() const { return m_version; }
    std::size_t memoryUsage() const;

private:
    std::vector<Column> m_columns;
    std::size_t m_rowCount = 0;
    std::uint64_t m_version = 0;
};

} // namespace toolkit
