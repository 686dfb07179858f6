#pragma once

#include <QWidget>

namespace toolkit::grid {

class GridTableView;

// The data grid of a window: one level showing one table view. Windows place the grid and
// work with its view (`cxGrid1DBTableView1`).
class GridControl : public QWidget {
    Q_OBJECT
public:
    explicit GridControl(QWidget *parent = nullptr);

    GridTableView *tableView() const { return m_view; }

private:
    GridTableView *m_view;
};

} // namespace toolkit::grid
