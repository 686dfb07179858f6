#pragma once

#include <QWidget>

namespace toolkit::grid {

class GridTableView;

// The group-by box above the headers: one button per group level, outermost first. A header
// dropped on it groups by that column at the place it is dropped; a button dragged out of it
// ungroups; a click on a button turns the order of that level's groups.
class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(GridTableView *owner, QWidget *parent = nullptr);

    // The rectangle of the button of group level `level`.
    QRect buttonRect(int level) const;
    // The level a drop at `position` takes.
    int levelAt(const QPoint &position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // What the box shows, for the accessibility interface: the headings of the grouped columns,
    // outermost first, or the hint to drag one there.
    QString groupingText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int buttonAt(const QPoint &position) const;

    GridTableView *m_owner;
    int m_pressedLevel = -1;
    QPoint m_pressPosition;
};

} // namespace toolkit::grid
