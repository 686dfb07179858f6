#include "AnalysisWindow.h"

#include "ChildWindow.h"
#include "DocumentPostingsWindow.h"
#include "GridLayoutDialogHook.h"
#include "GroupChartWindow.h"
#include "SearchProgressPanel.h"
#include "SearchTurns.h"
#include "u_frmGridStyle.h"

#include <data/u_dmJyr.h>
#include <db/DatabaseError.h>
#include <formats/ListSeparator.h>
#include <grid/io/ExportFileName.h>
#include <grid/io/widgets/ExportProgressDialog.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/core/AnalysisOutput.h>
#include <reports/core/SearchWorker.h>
#include <widgets/DateEdit.h>
#include <widgets/DialogService.h>
#include <widgets/HandlerGuard.h>
#include <widgets/Navigator.h>
#include <widgets/ReadingOrder.h>
#include <widgets/TwoLineCaption.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include <QScopeGuard>

#include <stdexcept>
#include <utility>

namespace reports {

using toolkit::grid::GridTableView;

// Sets what belongs to the view. The columns and summaries are not touched here: AnalysisRun has
// already put them into the view's engine through applyGridDesign.
void showGridDesign(GridTableView &grid, const GridDesign &design, toolkit::DataSource &rows) {
    grid.setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    grid.setDataSource(&rows);
    grid.setGridStyleSheet(&dmJyr().GridTableViewStyleSheetDevExpress);
    grid.setGroupByBoxVisible(design.groupByBox);
    grid.setFilterRowVisible(design.filterRow);
    grid.setFooterVisible(design.footer);
    grid.setGroupFootersVisible(design.groupFooters);
    grid.setIndicatorVisible(design.indicator);
    grid.setNavigatorVisible(true);
    grid.navigator()->setInfoPanelVisible(true);
}

// The ending decides, in either case of letters: "a.XLSX" gives "*.xlsx". Every other name,
// "a.txt" included, gives "*.csv".
QString exportFilter(const QString &defaultFileName) {
    return defaultFileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
               ? QStringLiteral("*.xlsx")
               : QStringLiteral("*.csv");
}

QString exportProposal(const QString &documentsFolder, const QString &defaultFileName) {
    return documentsFolder + QDir::separator() + defaultFileName;
}

namespace {

// Called while m_controls is initialised, because the initialiser of m_run already dereferences
// the grid. m_controls must therefore be declared before m_run, or a missing grid would crash
// instead of throwing.
const AnalysisWindow::Controls &checked(const AnalysisWindow::Controls &controls) {
    if (!controls.form || !controls.cxDateEdit1 || !controls.cxDateEdit2 || !controls.cxGrid1)
        throw std::logic_error("an analysis window needs its form, date edits and grid");
    return controls;
}

// Whether the program is quitting. Qt closes every window then, and a window that refuses its
// close stops the quit; a window whose search runs must let it through.
class QuitWatch : public QObject {
public:
    static bool quitting() {
        watch();
        return s_quitting;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            s_quitting = true;
        return false;
    }

private:
    static void watch() {
        static QuitWatch *installed = nullptr;
        QCoreApplication *application = QCoreApplication::instance();
        if (installed || !application)
            return;
        installed = new QuitWatch;
        installed->setParent(application);
        application->installEventFilter(installed);
        // Once the loop has ended, a later one (a test's) starts afresh.
        connect(application, &QCoreApplication::aboutToQuit, installed, [] { s_quitting = false; });
    }
    static inline bool s_quitting = false;
};

} // namespace

AnalysisWindow::AnalysisWindow(const AnalysisDefinition &definition, const Controls &controls)
    : QObject(controls.form)
    , m_controls(checked(controls))
    , m_run(definition, dmJyr().pgConn, dmJyr().dsDataList,
            &controls.cxGrid1->tableView()->engine()) {
    // The form is named after the window's one instance, as its layout names it.
    if (m_controls.form->objectName().isEmpty())
        m_controls.form->setObjectName(definition.form.name);
    if (m_controls.title)
        m_controls.title->setText(definition.title);
    if (m_controls.StatusBar1) {
        // One simple panel; a permanent label, so that no status tip wipes the export message.
        m_statusPanel = new QLabel(m_controls.StatusBar1);
        m_statusPanel->setObjectName(m_controls.StatusBar1->objectName() + QStringLiteral("Panel"));
        m_controls.StatusBar1->addWidget(m_statusPanel, 1);
    }
    setUpGrid();
    m_progress = new SearchProgressPanel(m_controls.form, m_controls.cxGrid1);
    m_searching = std::make_unique<SearchWorker>();
    connect(m_progress, &SearchProgressPanel::stopRequested, this,
            [this] { m_searching->cancel(); });
    toolkit::connectHandler(m_searching.get(), &SearchWorker::ended, this,
                            &AnalysisWindow::searchEnded);
    m_progressClock = new QTimer(this);
    m_progressClock->setInterval(50);
    connect(m_progressClock, &QTimer::timeout, this,
            [this] { m_progress->showProgress(m_searching->rowsArrived()); });
    QuitWatch::quitting(); // watches from now on
    connectButtons();
    connectDateEdits();
    if (definition.groupChart)
        connectChartButton();
    if (definition.document)
        connect(&view(), &GridTableView::dataRowActivated, this, [this](qsizetype dataRow) {
            toolkit::runHandler([this, dataRow] { openDocument(dataRow); });
        });
    // The Tab key reads the window as the eye does: the period row, "Cauta" and the buttons
    // beside it, the grid, the buttons under it, and round again.
    toolkit::setTabOrderToReadingOrder(m_controls.form);
    addShortcuts();
    m_controls.form->installEventFilter(this);
}

AnalysisWindow::~AnalysisWindow() {
    // A search still running is stopped on the server and its worker waited for, before the
    // queries and the grid it fills go.
    const bool searching = m_searching->isRunning();
    m_searching.reset();
    if (searching)
        endSearch();
    m_controls.form->removeEventFilter(this);
    // The controls go after this object: a date edit losing the focus on its way out must not
    // reach the handlers any more, and the grid must not follow the query it loses.
    disconnect(m_controls.cxDateEdit1, nullptr, this, nullptr);
    disconnect(m_controls.cxDateEdit2, nullptr, this, nullptr);
    m_chartWindow.reset();
    m_documentWindow.reset();
    view().setDataSource(nullptr);
}

GridTableView &AnalysisWindow::view() const {
    return *m_controls.cxGrid1->tableView();
}

void AnalysisWindow::setUpGrid() {
    GridTableView &grid = view();
    showGridDesign(grid, definition().grid, m_run.query());
    grid.setPrintSetup([this] {
        const AnalysisDefinition &analysis = definition();
        const QString name = analysis.exports.empty() ? analysis.commandName
                                                      : analysis.exports.front().defaultFileName;
        toolkit::grid::PrintHeading heading = m_run.printHeading();
        heading.author = dmJyr().glUser;
        return GridTableView::PrintSetup{
            heading,
            exportProposal(dmJyr().glUserDocsPath,
                           toolkit::grid::withExportExtension(name, u"pdf")),
            printOptionsOf(analysis.grid), analysis.commandName};
    });
}

// Finds the button by its object name and throws if there is none, so a definition that does not
// match its form shows up when the window is built and not at a click.
template<typename Handler>
void AnalysisWindow::onClick(const QString &name, Handler handler) {
    auto *button = m_controls.form->findChild<QAbstractButton *>(name);
    if (!button)
        throw std::logic_error("the window " + m_controls.form->objectName().toStdString()
                               + " has no button " + name.toStdString());
    toolkit::connectHandler(button, &QAbstractButton::clicked, this, std::move(handler));
}

void AnalysisWindow::connectButtons() {
    const AnalysisDefinition &analysis = definition();
    onClick(analysis.searchButton, &AnalysisWindow::search);
    for (const ExportButton &exportButton : analysis.exports) {
        // The lambda keeps a copy of the button's name, and exportClick looks its row up again in
        // the definition.
        onClick(exportButton.button, [this, name = exportButton.button] { exportClick(name); });
        // The result needs no null check: onClick has just found the same button or thrown.
        m_controls.form->findChild<QAbstractButton *>(exportButton.button)
            ->setText(exportButton.caption);
    }
    if (!analysis.layoutButton.isEmpty()) {
        onClick(analysis.layoutButton, &AnalysisWindow::layoutClick);
        // Only a QPushButton has its caption wrapped; a layout button of another class works but
        // keeps its caption as it is.
        if (auto *button = m_controls.form->findChild<QPushButton *>(analysis.layoutButton))
            toolkit::wrapCaptionOnTwoLines(button);
    }
}

void AnalysisWindow::connectDateEdits() {
    toolkit::DateEdit *first = m_controls.cxDateEdit1;
    toolkit::DateEdit *second = m_controls.cxDateEdit2;
    // The calendars name months and days in Romanian, as the rest of the window speaks.
    const QLocale romanian(QLocale::Romanian, QLocale::Romania);
    first->calendar()->setLocale(romanian);
    second->calendar()->setLocale(romanian);
    const auto snapFirstDate = [first] {
        first->setDate(snapFirst(first->date()));
    };
    const auto snapSecondDate = [second] {
        second->setDate(snapSecond(second->date()));
    };
    // Enter in the second edit, and in the account edit, searches as "Cauta" does: once the
    // typed text is taken, the focus goes to the button (the edit's exit handler runs) and the
    // button is pressed.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(second), m_controls.account}) {
        if (edit)
            connect(edit, &QLineEdit::returnPressed, this, [this] {
                QMetaObject::invokeMethod(this, &AnalysisWindow::pressSearchButton,
                                          Qt::QueuedConnection);
            });
    }
    switch (definition().rules.snapping) {
    case DateSnapping::None:
        break;
    case DateSnapping::OnChange:
        toolkit::connectHandler(first, &toolkit::DateEdit::editValueChanged, this, snapFirstDate);
        toolkit::connectHandler(second, &toolkit::DateEdit::editValueChanged, this, snapSecondDate);
        break;
    case DateSnapping::OnExit:
        toolkit::connectHandler(first, &toolkit::DateEdit::exited, this, snapFirstDate);
        toolkit::connectHandler(second, &toolkit::DateEdit::exited, this, snapSecondDate);
        break;
    }
}

void AnalysisWindow::pressSearchButton() {
    auto *button = m_controls.form->findChild<QAbstractButton *>(definition().searchButton);
    button->setFocus(Qt::OtherFocusReason);
    button->click();
}

void AnalysisWindow::addShortcuts() {
    const auto add = [this](const QKeySequence &keys, const QString &name, auto handler) {
        auto *shortcut = new QShortcut(keys, m_controls.form);
        shortcut->setObjectName(name);
        toolkit::connectHandler(shortcut, &QShortcut::activated, this, std::move(handler));
    };
    add(QKeySequence(Qt::Key_F5), QStringLiteral("searchShortcut"),
        &AnalysisWindow::pressSearchButton);
    add(QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("printPreviewShortcut"),
        [this] { view().printPreview(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("filterShortcut"),
        [this] { view().focusFilterCell(); });
}

void AnalysisWindow::focusDateAtFault() {
    for (toolkit::DateEdit *edit : {m_controls.cxDateEdit1, m_controls.cxDateEdit2}) {
        if (!edit->date()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return;
        }
    }
}

bool AnalysisWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_controls.form) {
        if (event->type() == QEvent::Show && !event->spontaneous()
            && definition().rules.datesOnShow) {
            const Period month = currentMonth();
            m_controls.cxDateEdit1->setDate(month.first);
            m_controls.cxDateEdit2->setDate(month.last);
        } else if (event->type() == QEvent::Close && isSearching() && QuitWatch::quitting()) {
            // The program ends promptly during a search: its statement is stopped on the server
            // now, and the worker is waited for when the window goes.
            m_progress->requestCancel();
        } else if (event->type() == QEvent::Close && isSearching()) {
            // The search's rows are still coming in below this call: the window closes once
            // they stopped.
            event->ignore();
            m_progress->requestCancel();
            m_closeAfterSearch = true;
            return true;
        } else if (event->type() == QEvent::Close && definition().closeQueryOnClose) {
            m_run.query().close();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool AnalysisWindow::isSearching() const {
    return m_progress->isRunning();
}

void AnalysisWindow::search() {
    if (isSearching())
        return;
    if (!SearchTurns::busy()) {
        SearchTurns::request(this, [this] { runSearch(); });
        return;
    }
    SearchTurns::request(this, [this] { toolkit::runHandler([this] { runSearch(); }); });
}

void AnalysisWindow::runSearch() {
    m_holdsTurn = true;
    m_progress->begin();
    auto failed = qScopeGuard([this] { endSearch(); });
    // The days on show are the days searched. A click on "Cauta" takes the focus from a date
    // edit, which takes the typed text (and may snap it); a click that takes no focus, or a
    // shortcut, must do the same.
    for (toolkit::DateEdit *edit : {m_controls.cxDateEdit1, m_controls.cxDateEdit2}) {
        if (edit->hasFocus())
            m_controls.form->findChild<QAbstractButton *>(definition().searchButton)
                ->setFocus(Qt::OtherFocusReason);
        edit->takeTypedText();
    }
    m_searching->start(m_run, {m_controls.account ? m_controls.account->text() : QString(),
                               m_controls.cxDateEdit1->date(), m_controls.cxDateEdit2->date()});
    failed.dismiss();
    // A search shorter than this stays one uninterrupted click, as it always was.
    if (m_searching->waitFor(SearchProgressPanel::shownAfter)) {
        searchEnded();
        return;
    }
    if (!m_searching->isRunning())
        return; // ended while the hourglass let the window messages in
    m_progress->appear();
    m_progress->showProgress(m_searching->rowsArrived());
    m_progressClock->start();
}

void AnalysisWindow::searchEnded() {
    // Ended already within its click, or the word of an earlier search that did.
    if (!m_searching->hasEnded())
        return;
    const auto ended = qScopeGuard([this] { endSearch(); });
    try {
        m_searching->finish();
    } catch (const PeriodRefusal &refusal) {
        // A period refused for a date that is empty or no day: the user mends it there.
        if (refusal.message() != accountMessage)
            focusDateAtFault();
        if (refusal.kind() != RefusalKind::MessageBox)
            throw;
        toolkit::dialogs().message(m_controls.form, refusal.message());
    } catch (const toolkit::db::StatementCancelled &) {
        // The user stopped it: the grid is empty, as after a failed search, and that is all.
    }
}

void AnalysisWindow::endSearch() {
    m_progressClock->stop();
    m_progress->end();
    if (std::exchange(m_holdsTurn, false))
        SearchTurns::end();
    if (std::exchange(m_closeAfterSearch, false))
        QTimer::singleShot(0, m_controls.form, &QWidget::close);
}

void AnalysisWindow::exportClick(const QString &button) {
    const ExportButton *row = definition().exportButton(button);
    if (!row)
        throw std::logic_error("this analysis has no export button " + button.toStdString());

    const std::optional<QString> chosen
        = toolkit::fileToWrite(m_controls.form, exportFilter(row->defaultFileName),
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
        written = m_run.write(row->variant, fileName, toolkit::listSeparator(), &progress);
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
    // frmGridStyle is called for its effect alone, and only while there is no layout dialog yet;
    // it has to come before showGridLayoutDialog.
    if (!hasGridLayoutDialog())
        frmGridStyle();
    showGridLayoutDialog(view(), definition().layoutKey);
}

void AnalysisWindow::connectChartButton() {
    onClick(QStringLiteral("btnGrafic"), &AnalysisWindow::chartClick);
}

// A row number outside the query's rows is ignored, as is any activation when the definition names
// no document fields.
void AnalysisWindow::openDocument(qsizetype dataRow) {
    if (!definition().document || dataRow < 0 || dataRow >= m_run.query().rowCount())
        return;
    // documentOfCurrentRow reads the query's current row, so the activated row has to be made
    // current first. The query stays on it afterwards.
    m_run.query().setCurrentRow(dataRow);
    const std::optional<DocumentKey> document
        = documentOfCurrentRow(m_run.query(), *definition().document);
    if (!document)
        return;
    // Made for the first document and used again for later ones; a row that names no document does
    // not get this far.
    if (!m_documentWindow)
        m_documentWindow = std::make_unique<DocumentPostingsWindow>(m_controls.form);
    m_documentWindow->showDocument(*document);
}

void AnalysisWindow::chartClick() {
    if (!m_chartWindow) {
        const QString name
            = QFileInfo(definition().exports.front().defaultFileName).completeBaseName();
        m_chartWindow = std::make_unique<GroupChartWindow>(view().engine(), definition().title,
                                                           name + QStringLiteral("Grafic.png"),
                                                           m_controls.form);
        placeBeside(*m_chartWindow, *m_controls.form, m_chartWindow->size());
    }
    m_chartWindow->show();
    m_chartWindow->raise();
    m_chartWindow->activateWindow();
}

QString AnalysisWindow::statusText() const {
    return m_statusPanel ? m_statusPanel->text() : QString();
}

// Without a status bar there is no panel: the text is dropped, and statusText() gives an empty
// one.
void AnalysisWindow::setStatusText(const QString &text) {
    if (m_statusPanel)
        m_statusPanel->setText(text);
}

} // namespace reports
