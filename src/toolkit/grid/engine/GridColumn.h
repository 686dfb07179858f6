#pragma once

#include <QString>

namespace toolkit::grid {

// A column of a grid view, bound by name to a field of the data set. The field need not exist
// (the column then shows nothing) so that a layout can name columns a result lacks.
struct GridColumn {
    QString field;
    QString caption; // empty: the header shows the field name
    int width = 100; // pixels; the widgets own its meaning, the engine only keeps it
    bool visible = true;
    bool editable = false; // only when the data source is writable too
    QString format;        // number format of the cells (NumberFormat); empty: the type's default

    QString headerText() const { return caption.isEmpty() ? field : caption; }
    bool operator==(const GridColumn &) const = default;
};

// Columns, summaries and layouts name their fields case-insensitively.
inline bool sameField(const QString &left, const QString &right) {
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

} // namespace toolkit::grid
