#pragma once

#include "GridColumn.h"
#include "NumberFormat.h"

#include <dataset/DataSet.h>

#include <QString>

#include <cstddef>
#include <vector>

namespace toolkit::grid {

// The columns of a grid view: what each shows, the data set column its field is bound to, its
// number format parsed once, the display order and which columns are visible in it. Columns
// are known by their index (the logical column).
class GridColumns {
public:
    int count() const { return static_cast<int>(m_columns.size()); }
    const GridColumn &at(int column) const { return m_columns.at(std::size_t(column)); }
    const GridColumn &operator[](std::size_t column) const { return m_columns[column]; }
    const std::vector<GridColumn> &all() const { return m_columns; }
    // The first column bound to `field` (case-insensitive), -1 when none.
    int indexOf(const QString &field) const;
    // The data set column of a column, -1 when its field is not in the data set. Inline: the
    // model asks it for every cell it shows.
    int fieldIndex(int column) const {
        if (column < 0 || std::size_t(column) >= m_fieldOfColumn.size())
            return -1;
        return m_fieldOfColumn[std::size_t(column)];
    }
    const std::vector<int> &fieldOfColumn() const { return m_fieldOfColumn; }
    const NumberFormat &format(int column) const { return m_formats[std::size_t(column)]; }
    // The logical columns in display order, hidden included; the visible ones in that order.
    const std::vector<int> &order() const { return m_order; }
    const std::vector<int> &visible() const { return m_visible; }
    int visibleColumnOf(int column) const; // -1 when hidden

    // New columns in display order; they are bound when bind() is called.
    void replace(std::vector<GridColumn> columns);
    // Removes a column; the display order keeps the others.
    void remove(int column);
    void setOrder(std::vector<int> order);
    // Binds the fields to the columns of `data` (none when null), parses the formats.
    void bind(const DataSet *data);
    void setCaption(int column, const QString &caption);
    void setWidth(int column, int width);
    void setEditable(int column, bool editable);
    void setFormat(int column, const QString &format);
    void setVisible(int column, bool visible);
    // Moves `column` to `position` of the display order, when it is in it.
    void move(int column, int position);

private:
    void rebuildVisible();

    std::vector<GridColumn> m_columns;
    std::vector<int> m_fieldOfColumn;
    std::vector<NumberFormat> m_formats;
    std::vector<int> m_order;
    std::vector<int> m_visible;
};

} // namespace toolkit::grid
