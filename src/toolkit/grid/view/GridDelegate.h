#pragma once

#include <QStyledItemDelegate>

namespace toolkit::grid {

class GridTable;

// Paints the lines of a grid table: data cells in the content styles (even and odd rows, the
// selection, the incremental search), group rows across the whole width with their expand
// box, and group footers with their summaries. Editors are Qt's defaults; a click on an
// editable check box cell toggles it.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridTable *table);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static constexpr int groupIndent = 18;

private:
    void paintData(QPainter *painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const;
    void paintGroupHeader(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const;
    void paintGroupFooter(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const;

    GridTable *m_table;
};

} // namespace toolkit::grid
