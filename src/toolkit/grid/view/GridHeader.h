#pragma once

#include <QHeaderView>

#include <vector>

class QCheckBox;
class QLineEdit;

namespace toolkit::grid {

class GridTableView;

// The column headers of a grid table view, with the filter row under them: one cell per
// column that only reports "the filter of column C is now T" (a three-state check box on
// boolean columns). Clicks report their modifiers, so the view can add (Shift) or remove
// (Ctrl) sort keys; a header dragged up out of the header starts a drag to the group-by box.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(GridTableView *owner, QWidget *parent = nullptr);

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_filterRowVisible; }
    // Recreates the filter row cells for the model's columns and fills them from the engine.
    void rebuildFilterRow();
    // Puts the engine's filter texts back into the cells (after a clear or a restore).
    void refreshFilterRow();
    int sectionHeight() const;
    // Lines the filter row cells up with their sections (after a resize, a move, a scroll).
    void placeFilterCells();

    QSize sizeHint() const override;
    // The font of a section's caption: the header's, in italics while the column's values are
    // shown out of the order they follow (GridEngine::isShownOutOfOrder).
    QFont sectionFont(int logicalIndex) const;
    // The whole caption of a section too narrow to show it, as its tooltip; empty when the
    // caption fits.
    QString sectionToolTip(int logicalIndex) const;
    // The filter row's cell of a section; null without one.
    QWidget *filterCell(int logicalIndex) const;

signals:
    void sectionClickedWithModifiers(int section, Qt::KeyboardModifiers modifiers);
    void filterEdited(int section, const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int filterRowHeight() const;
    // Where a section's caption is drawn: its rectangle less the margins and the sort mark.
    QRect captionRect(const QRect &rect, int logicalIndex) const;

    GridTableView *m_owner;
    bool m_filterRowVisible = false;
    std::vector<QWidget *> m_cells;
    int m_pressedSection = -1;
    QPoint m_pressPosition;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_draggedOut = false;
};

} // namespace toolkit::grid
