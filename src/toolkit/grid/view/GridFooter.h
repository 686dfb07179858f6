#pragma once

#include <QWidget>

namespace toolkit::grid {

class GridTableView;

// The footer under the rows: the summaries of every row that passes the filter, each under
// its column. Its context menu changes the summary kind of the column under the mouse.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(GridTableView *owner, QWidget *parent = nullptr);

    // The engine column under `x` (footer coordinates), -1 when none.
    int columnAt(int x) const;
    // The footer's rectangle of the cell of a model column.
    QRect cellRect(int section) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int lineCount() const;
    int lineHeight() const;

    GridTableView *m_owner;
};

} // namespace toolkit::grid
