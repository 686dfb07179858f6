/*
 * Keeps the columns of a view with their display order, and derives from the two the list of
 * visible columns. Column numbers index m_columns and stay the same when columns move; only
 * m_order changes. Field numbers and parsed formats lie in parallel vectors that bind() fills, so
 * bind() has to run again after replace() or remove().
 */
#include "GridColumns.h"

#include <algorithm>
#include <numeric>

namespace toolkit::grid {

// With duplicate field names the first column wins.
int GridColumns::indexOf(const QString &field) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (sameField(m_columns[i].field, field))
            return int(i);
    }
    return -1;
}

int GridColumns::visibleColumnOf(int column) const {
    const auto found = std::find(m_visible.begin(), m_visible.end(), column);
    return found == m_visible.end() ? -1 : int(found - m_visible.begin());
}

void GridColumns::replace(std::vector<GridColumn> columns) {
    m_columns = std::move(columns);
    m_order.resize(m_columns.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    rebuildVisible();
}

// `column` must be a valid index. Later columns shift down by one and the order follows: removing
// 0 from the order 2, 0, 1 leaves 1, 0.
void GridColumns::remove(int column) {
    m_columns.erase(m_columns.begin() + column);
    std::vector<int> order;
    for (int index : m_order) {
        if (index != column)
            order.push_back(index > column ? index - 1 : index);
    }
    m_order = std::move(order);
    rebuildVisible();
}

// Entries must be valid column indexes, since rebuildVisible() uses them unchecked; a column left
// out is not shown.
void GridColumns::setOrder(std::vector<int> order) {
    m_order = std::move(order);
    rebuildVisible();
}

// Without data the columns stay unbound at -1, but their formats are still parsed.
void GridColumns::bind(const DataSet *data) {
    m_fieldOfColumn.assign(m_columns.size(), -1);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (data)
            m_fieldOfColumn[i] = data->columnIndex(m_columns[i].field.toStdString());
    }
    m_formats.clear();
    for (const GridColumn &column : m_columns)
        m_formats.emplace_back(column.format);
}

void GridColumns::setCaption(int column, const QString &caption) {
    m_columns.at(std::size_t(column)).caption = caption;
}

void GridColumns::setWidth(int column, int width) {
    m_columns.at(std::size_t(column)).width = width;
}

void GridColumns::setEditable(int column, bool editable) {
    m_columns.at(std::size_t(column)).editable = editable;
}

void GridColumns::setFormat(int column, const QString &format) {
    m_columns.at(std::size_t(column)).format = format;
    // Needs an earlier bind() to have sized m_formats; at() throws otherwise.
    m_formats.at(std::size_t(column)) = NumberFormat(format);
}

void GridColumns::setVisible(int column, bool visible) {
    m_columns.at(std::size_t(column)).visible = visible;
    rebuildVisible();
}

// `position` counts hidden columns too and is the final place, because the column is taken out
// first: moving 0 to position 2 in 0, 1, 2, 3 gives 1, 2, 0, 3.
void GridColumns::move(int column, int position) {
    const auto found = std::find(m_order.begin(), m_order.end(), column);
    if (found == m_order.end())
        return;
    position = std::clamp(position, 0, int(m_order.size()) - 1);
    m_order.erase(found);
    m_order.insert(m_order.begin() + position, column);
    rebuildVisible();
}

void GridColumns::rebuildVisible() {
    m_visible.clear();
    for (int column : m_order) {
        if (m_columns[std::size_t(column)].visible)
            m_visible.push_back(column);
    }
}

} // namespace toolkit::grid
