#pragma once

#include <QHeaderView>

namespace toolkit::grid {

class GridTableView;

// The row indicator column at the left of the rows: marks the focused line, and the row being
// edited or inserted in the data source.
class GridIndicator : public QHeaderView {
    Q_OBJECT
public:
    enum class Mark { None, Focused, Edited, Inserted };

    explicit GridIndicator(GridTableView *owner, QWidget *parent = nullptr);

    Mark markOf(int line) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    GridTableView *m_owner;
};

} // namespace toolkit::grid
