#pragma once

#include <QTableView>

namespace toolkit::grid {

class GridEngine;
class GridHeader;
class GridIndicator;
class GridModel;
class GridTableView;

// The rows of a grid table view: data lines, group rows and group footers, with the filter row
// header above and the row indicator at the left. It adds to Qt's table view what users of a
// record grid expect of the keyboard: +/- on group rows, Ctrl+C, incremental search in the
// focused column by typing.
class GridTable : public QTableView {
    Q_OBJECT
public:
    explicit GridTable(GridTableView *owner);

    GridTableView *owner() const { return m_owner; }
    GridHeader *gridHeader() const { return m_header; }
    GridIndicator *indicator() const { return m_indicator; }

    // The incremental search typed so far in the focused column, empty when none.
    const QString &searchText() const { return m_search; }
    void clearSearch();
    // The rectangle of the expand box of a group line, in viewport coordinates.
    QRect expandBoxRect(const QModelIndex &index) const;
    // The left edge of the first column, where group rows start.
    int rowStart() const;
    int rowWidth() const;
    // The section shown leftmost (columns grouped on are hidden), -1 when none shows.
    int firstShownSection() const;

    void updateRowHeight();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

signals:
    void currentLineChanged(int line);

private:
    bool toggleGroupKey(QKeyEvent *event);
    bool searchKey(QKeyEvent *event);
    // Reports a data line as activated; false on a group line or no line.
    bool activateDataLine(const QModelIndex &index);
    void moveBySearch(const QModelIndex &index);
    void toggleCheck(const QModelIndex &index);

    GridTableView *m_owner;
    GridHeader *m_header;
    GridIndicator *m_indicator;
    QString m_search;
    bool m_searchMoving = false;
};

} // namespace toolkit::grid
