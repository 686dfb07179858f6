/*
 * Puts a chart of a grid engine's group sums in a scrollable window and writes it to a PNG file on
 * request. The chart works on the caller's engine, and the split into expenses and revenues is
 * decided once, when the window is built. An export passes the chart's hint, the save dialog and
 * the write in that order, and each of them can end it.
 */
#include "GroupChartWindow.h"

#include "AnalysisWindow.h"
#include "ChildWindow.h"

#include <data/u_dmJyr.h>
#include <grid/chart/GroupSumsChart.h>
#include <grid/engine/GridEngine.h>
#include <widgets/DialogService.h>
#include <widgets/HandlerGuard.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace reports {

GroupChartWindow::GroupChartWindow(toolkit::grid::GridEngine &engine, const QString &title,
                                   const QString &defaultFileName, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_defaultFileName(defaultFileName)
    , m_chart(new toolkit::grid::GroupSumsChart(engine)) {
    setObjectName(QStringLiteral("frmGrafic"));
    setWindowTitle(QStringLiteral("Grafic - ") + title);
    m_chart->setObjectName(QStringLiteral("groupChart"));
    // The grid's sum of valoare_lei adds expenses and revenues up: the chart shows them apart.
    if (engine.columnIndex(QStringLiteral("chelt_ven")) >= 0)
        m_chart->setSumSplit({QStringLiteral("valoare_lei"), QStringLiteral("chelt_ven"),
                              QStringLiteral("Cheltuieli"), QStringLiteral("Venituri"),
                              QStringLiteral("Venituri - Cheltuieli")});
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The chart was created without a parent; the scroll area takes ownership of it here and
    // deletes it with the window.
    scroll->setWidget(m_chart);
    auto *exportButton = new QPushButton(QStringLiteral("Export PNG"), this);
    exportButton->setObjectName(QStringLiteral("btnExportPng"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // exportPngClick throws when the file cannot be written, and a plain Qt connection does not
    // support exceptions leaving a slot.
    toolkit::connectHandler(exportButton, &QPushButton::clicked, this,
                            &GroupChartWindow::exportPngClick);
    resize(900, 600);
    closeOnEscapeAndCtrlW(*this);
}

void GroupChartWindow::exportPngClick() {
    // Asked before the save dialog, so that the user does not choose a file for a chart that has
    // only a hint to show.
    if (!m_chart->hint().isEmpty()) {
        toolkit::dialogs().message(this, m_chart->hint());
        return;
    }
    const std::optional<QString> chosen = toolkit::fileToWrite(
        this, QStringLiteral("*.png"), exportProposal(dmJyr().glUserDocsPath, m_defaultFileName));
    // An empty result means that the dialog was cancelled: nothing is written or reported.
    if (!chosen)
        return;
    if (!m_chart->savePng(*chosen))
        throw std::runtime_error("Nu se poate scrie fisierul " + chosen->toStdString());
}

} // namespace reports
