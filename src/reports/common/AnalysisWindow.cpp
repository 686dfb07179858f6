#include "AnalysisWindow.h"

#include "AnalysisOutput.h"
#include "DateEdit.h"
#include "DialogService.h"
#include "ExportProgressDialog.h"
#include "GridControl.h"
#include "GridLayoutDialogHook.h"
#include "GridTable.h"
#include "GridTableView.h"
#include "Navigator.h"
#include "PeriodSearch.h"
#include "Query.h"
#include "u_dmJyr.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>

#include <stdexcept>

namespace reports {

using toolkit::grid::GridTableView;

QString exportFilter(const QString &defaultFileName) {
    return defaultFileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
               ? QStringLiteral("*.xlsx")
               : QStringLiteral("*.csv");
}

QString exportProposal(const QString &documentsFolder, const QString &defaultFileName) {
    return documentsFolder + QDir::separator() + defaultFileName;
}

AnalysisWindow::AnalysisWindow(const AnalysisDefinition &definition, const Controls &controls,
                               toolkit::db::Query &analysisQuery, toolkit::db::Query *ownPeriodRow)
    : QObject(controls.form)
    , m_definition(definition)
    , m_controls(controls)
    , m_query(analysisQuery)
    , m_ownPeriodRow(ownPeriodRow) {
    if (!controls.form || !controls.cxDateEdit1 || !controls.cxDateEdit2 || !controls.cxGrid1)
        throw std::logic_error("an analysis window needs its form, date edits and grid");
    if (definition.rules.variant == PeriodVariant::OwnQuery && !ownPeriodRow)
        throw std::logic_error("this analysis hands the period over through its own query");
    m_query.setObjectName(definition.queryName);
    m_query.setSql(definition.sql);
    m_query.setFieldDefinitions(definition.fields);
    m_query.setReadOnly(true);
    if (m_controls.StatusBar1) {
        // One simple panel; a permanent label, so that no status tip wipes the export message.
        m_statusPanel = new QLabel(m_controls.StatusBar1);
        m_statusPanel->setObjectName(m_controls.StatusBar1->objectName() + QStringLiteral("Panel"));
        m_controls.StatusBar1->addWidget(m_statusPanel, 1);
    }
    setUpGrid();
}

AnalysisWindow::~AnalysisWindow() = default;

GridTableView &AnalysisWindow::view() const {
    return *m_controls.cxGrid1->tableView();
}

void AnalysisWindow::setUpGrid() {
    GridTableView &grid = view();
    const GridDesign &design = m_definition.grid;
    grid.setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    grid.setDataSource(&m_query);
    applyGridDesign(grid.engine(), design);
    grid.setGridStyleSheet(&dmJyr().GridTableViewStyleSheetDevExpress);
    grid.setGroupByBoxVisible(design.groupByBox);
    grid.setFilterRowVisible(design.filterRow);
    grid.setFooterVisible(design.footer);
    grid.setGroupFootersVisible(design.groupFooters);
    grid.setIndicatorVisible(design.indicator);
    grid.setNavigatorVisible(true);
    grid.navigator()->setInfoPanelVisible(true);
    // The tab key reaches the grid's rows, not its frame.
    m_controls.cxGrid1->setFocusProxy(grid.table());
}

void AnalysisWindow::snapFirstDate() {
    m_controls.cxDateEdit1->setDate(snapFirst(m_controls.cxDateEdit1->date()));
}

void AnalysisWindow::snapSecondDate() {
    m_controls.cxDateEdit2->setDate(snapSecond(m_controls.cxDateEdit2->date()));
}

void AnalysisWindow::presetCurrentMonth() {
    const Period month = currentMonth();
    m_controls.cxDateEdit1->setDate(month.first);
    m_controls.cxDateEdit2->setDate(month.last);
}

void AnalysisWindow::search(const QString &accountText) {
    PeriodSearch periodSearch;
    periodSearch.rules = m_definition.rules;
    periodSearch.analysisQuery = &m_query;
    periodSearch.periodRowQuery = m_definition.rules.variant == PeriodVariant::OwnQuery
                                      ? m_ownPeriodRow
                                      : &dmJyr().dsDataList;
    periodSearch.run = m_definition.run;
    if (!m_definition.accountParameter.isEmpty())
        periodSearch.prepareQuery = [this, accountText] {
            m_query.setParameter(m_definition.accountParameter, accountText,
                                 toolkit::ColumnType::Text);
        };
    runPeriodSearch(periodSearch, accountText, m_controls.cxDateEdit1->date(),
                    m_controls.cxDateEdit2->date());
}

void AnalysisWindow::exportClick(const QString &button) {
    const ExportButton *row = nullptr;
    for (const ExportButton &candidate : m_definition.exports) {
        if (candidate.button == button)
            row = &candidate;
    }
    if (!row)
        throw std::logic_error("this analysis has no export button " + button.toStdString());

    const std::optional<QString> chosen = toolkit::dialogs().saveFileName(
        m_controls.form, exportFilter(row->defaultFileName),
        exportProposal(dmJyr().glUserDocsPath, row->defaultFileName));
    if (!chosen)
        return;
    if (row->after == AfterExport::StatusBarPathAndOk)
        setStatusText(QString());
    const QString fileName = *chosen;
    QString written;
    {
        toolkit::grid::ExportProgressDialog progress(m_controls.cxGrid1,
                                                     QStringLiteral("Export ") + fileName);
        written = writeAnalysisFile(row->variant, m_query, view().engine(), fileName,
                                    listSeparator(), &progress);
    }
    if (written.isEmpty())
        return; // cancelled in the progress dialog: nothing was put in place
    switch (row->after) {
    case AfterExport::Nothing:
        break;
    case AfterExport::StatusBarPrefixed:
        setStatusText(QStringLiteral("fisier exportat: ") + fileName);
        break;
    case AfterExport::StatusBarPathAndOk:
        setStatusText(fileName);
        toolkit::dialogs().message(m_controls.form, QStringLiteral("ok"));
        break;
    }
}

void AnalysisWindow::layoutClick() {
    showGridLayoutDialog(view(), m_definition.layoutKey);
}

QString AnalysisWindow::statusText() const {
    return m_statusPanel ? m_statusPanel->text() : QString();
}

void AnalysisWindow::setStatusText(const QString &text) {
    if (m_statusPanel)
        m_statusPanel->setText(text);
}

} // namespace reports
