#pragma once

#include <QStringList>

namespace toolkit::db {
class Query;
}
namespace toolkit::grid {
class GridTableView;
}

namespace reports {

// The grid of an account picker: bound to its read-only list, the data module's style sheet,
// the navigator with its information panel, the filter row (applied as the user types) and the
// row indicator; one column per field in `columns`, headed by the column name. The column of
// `nameColumn` takes the width the others leave in the window.
void setUpPickerGrid(toolkit::grid::GridTableView &view, toolkit::db::Query &list,
                     const QStringList &columns, const QString &nameColumn);

// What the pickers do on every show: the list as the database holds it now.
void refreshOrOpen(toolkit::db::Query &list);

} // namespace reports
