/*
 * Supplies the edit protocol with rows that have no other home than the data set itself. Fields
 * are added while the table is closed, then open() or load() makes it active. Closing and loading
 * drop a pending edit instead of posting it.
 */
#include "MemoryTable.h"

#include <stdexcept>

namespace toolkit {

MemoryTable::MemoryTable(QObject *parent)
    : DataSource(parent) {}

int MemoryTable::addField(std::string name, ColumnType type, int maxLength) {
    // An edit in progress keeps one original value per column, and cancel() would read past them
    // if a column were added meanwhile.
    if (isActive())
        throw std::logic_error("fields are defined while the table is closed");
    return mutableData().addColumn(std::move(name), type, maxLength);
}

void MemoryTable::open() {
    if (!isActive())
        resetData(State::Browse);
}

void MemoryTable::close() {
    if (isActive()) {
        // Must run before resetData(), which clears the original values; otherwise the closed
        // table would keep half-edited ones.
        cancel();
        resetData(State::Inactive);
    }
}

void MemoryTable::load(const std::vector<std::vector<QVariant>> &rows) {
    if (isEditing())
        cancel();
    // Convert into a scratch copy first, so that a bad value leaves the table as it was.
    DataSet loaded;
    for (int column = 0; column < data().columnCount(); ++column)
        loaded.addColumn(data().column(column).name(), data().column(column).type(),
                         data().column(column).maxLength());
    for (const std::vector<QVariant> &values : rows) {
        const std::size_t row = loaded.appendRow();
        for (int column = 0; column < loaded.columnCount(); ++column) {
            // A short row is filled up with nulls and surplus values are ignored: with three
            // fields, a row of two values leaves the third null.
            loaded.setValue(row, column,
                            static_cast<std::size_t>(column) < values.size()
                                ? values[static_cast<std::size_t>(column)]
                                : QVariant());
        }
    }
    mutableData() = std::move(loaded);
    resetData(State::Browse);
}

// Gives the shape that load() takes, with nulls as invalid variants, so the result can be loaded
// again into the same fields.
std::vector<std::vector<QVariant>> MemoryTable::rows() const {
    std::vector<std::vector<QVariant>> result;
    result.reserve(data().rowCount());
    for (std::size_t row = 0; row < data().rowCount(); ++row) {
        std::vector<QVariant> values;
        values.reserve(std::size_t(data().columnCount()));
        for (int column = 0; column < data().columnCount(); ++column)
            values.push_back(data().value(row, column));
        result.push_back(std::move(values));
    }
    return result;
}

} // namespace toolkit
