/*
 * Builds a window with a bold caption above a data grid and refills both for each document asked
 * for. The grid is bound once, in the constructor, to the query of the postings object held here.
 * From then on showDocument only changes the caption and loads that object again.
 */
#include "DocumentPostingsWindow.h"

#include "AnalysisWindow.h"
#include "ChildWindow.h"

#include <data/u_dmJyr.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/core/AnalysisOutput.h>
#include <widgets/Navigator.h>

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace reports {

using toolkit::grid::GridTableView;

DocumentPostingsWindow::DocumentPostingsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_postings(dmJyr().pgConn)
    , m_caption(new QLabel(this))
    , m_grid(new toolkit::grid::GridControl(this)) {
    setObjectName(QStringLiteral("frmDocumentPostings"));
    setWindowTitle(QStringLiteral("Inregistrari contabile document"));
    m_caption->setObjectName(QStringLiteral("lblDocument"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_grid, 1);

    GridTableView &grid = view();
    const GridDesign &design = DocumentPostings::gridDesign();
    showGridDesign(grid, design, m_postings.query());
    applyGridDesign(grid.engine(), design);
    m_grid->setFocusProxy(grid.table());
    // The size asked of placeBeside on the first showing: with 700 pixels free on the right and
    // fewer on the left, the window opens 700 wide instead of 1000.
    resize(1000, 360);
    closeOnEscapeAndCtrlW(*this);
}

DocumentPostingsWindow::~DocumentPostingsWindow() {
    // The grid must not follow the query it loses.
    view().setDataSource(nullptr);
}

GridTableView &DocumentPostingsWindow::view() const {
    return *m_grid->tableView();
}

QString DocumentPostingsWindow::caption() const {
    return m_caption->text();
}

void DocumentPostingsWindow::showDocument(const DocumentKey &document) {
    m_caption->setText(QStringLiteral("Document ") + documentCaption(document));
    // A load that throws ends the call before the placing below, so a window not shown yet stays
    // hidden and keeps its one placement for the next document.
    m_postings.load(document);
    // Placed once: afterwards the window stays where the user put it.
    if (!std::exchange(m_placed, true) && parentWidget())
        placeBeside(*this, *parentWidget()->window(), size());
    // show() does nothing for a window that is already open, perhaps behind others; the two calls
    // after it bring it forward.
    show();
    raise();
    activateWindow();
}

} // namespace reports
