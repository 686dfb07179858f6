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
    // What the footer shows, for the accessibility interface: each summary after its column's
    // heading, in the columns' order ("val_venit: 12.345,67; conts: 51").
    QString summariesText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int lineCount() const;
    int lineHeight() const;

    GridTableView *m_owner;
};

} // namespace toolkit::grid
