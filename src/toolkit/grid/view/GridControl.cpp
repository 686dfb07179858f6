/*
 * Fills a plain widget with one table view, created as its child and laid out without margins.
 */
#include "GridControl.h"

#include "GridTableView.h"

#include <QVBoxLayout>

namespace toolkit::grid {

GridControl::GridControl(QWidget *parent)
    : QWidget(parent)
    , m_view(new GridTableView(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

} // namespace toolkit::grid
