/*
 * Sets up the grid of an account picker and brings its list up to date. Binding the grid to the
 * query does not open it; the rows come with refreshOrOpen.
 */
#include "AccountPickerGrid.h"

#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <grid/view/GridTableView.h>
#include <widgets/Navigator.h>

namespace reports {

void setUpPickerGrid(toolkit::grid::GridTableView &view, toolkit::db::Query &list,
                     const QStringList &columns, const QString &nameColumn) {
    view.setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view.setDataSource(&list);
    std::vector<toolkit::grid::GridColumn> gridColumns;
    for (const QString &field : columns) {
        toolkit::grid::GridColumn column;
        column.field = field;
        gridColumns.push_back(column);
    }
    view.engine().setColumns(gridColumns);
    view.setFillColumn(nameColumn);
    view.setGridStyleSheet(&dmJyr().GridTableViewStyleSheetDevExpress);
    view.setFilterRowVisible(true);
    view.setIndicatorVisible(true);
    view.setNavigatorVisible(true);
    view.navigator()->setInfoPanelVisible(true);
}

void refreshOrOpen(toolkit::db::Query &list) {
    // An open list is refreshed rather than opened again, so the same call serves the first show
    // and the later ones.
    if (list.isOpen())
        list.refresh();
    else
        list.open();
}

} // namespace reports
