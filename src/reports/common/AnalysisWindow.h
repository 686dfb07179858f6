#pragma once

#include <reports/core/AnalysisRun.h>

#include <QObject>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class QWidget;

namespace toolkit {
class DataSource;
class DateEdit;
} // namespace toolkit
namespace toolkit::grid {
class GridControl;
class GridTableView;
} // namespace toolkit::grid

namespace reports {

class DocumentPostingsWindow;
class GroupChartWindow;
class SearchProgressPanel;
class SearchWorker;

// What every analysis window does, as its definition says: the title, the grid view as the
// analysis designs it, the date edits' snapping and the dates on show, "Cauta", the export
// buttons with their captions, save dialog and feedback, the layout button, and what closing
// the window does. The window's form only lays out the controls; a window with controls of
// its own (the account picker) adds their handlers.
class AnalysisWindow : public QObject {
    Q_OBJECT
public:
    // The controls of the window's form, by their component names.
    struct Controls {
        QWidget *form = nullptr;
        QLabel *title = nullptr;
        toolkit::DateEdit *cxDateEdit1 = nullptr;
        toolkit::DateEdit *cxDateEdit2 = nullptr;
        toolkit::grid::GridControl *cxGrid1 = nullptr;
        QStatusBar *StatusBar1 = nullptr; // null in the windows without a status bar
        QLineEdit *account = nullptr;     // the account edit, in the window that has one
    };

    // Runs the analysis on the data module's connection and binds the grid to its query. The
    // buttons named in the definition are found on the form. A child of the form, so that it
    // can be found from there, but the window destroys it before the controls go.
    AnalysisWindow(const AnalysisDefinition &definition, const Controls &controls);
    // Unbinds the grid from the query; the window destroys this before its controls.
    ~AnalysisWindow() override;

    const AnalysisDefinition &definition() const { return m_run.definition(); }
    AnalysisRun &run() { return m_run; }
    const AnalysisRun &run() const { return m_run; }
    toolkit::db::Query &query() { return m_run.query(); }
    toolkit::grid::GridTableView &view() const;

    // "Cauta". The search runs on a worker thread. One that ends within about a second has
    // ended when this returns: a refusal of the message-box kind is shown in a message box;
    // other refusals and database errors are thrown to the handler's edge. A longer one shows
    // its progress and returns; its end comes from the event loop (its errors then go to the
    // error box), and "Renunta" stops it: the grid stays empty, as after a failed search, and
    // nothing is reported. While another window's search runs, this one waits for its turn and
    // then runs with the dates on show at that time. Closing the window during its search
    // stops the search; the window closes once it has ended. Quitting the program stops it too.
    void search();
    // True from "Cauta" until the search has ended (not while it waits for its turn).
    bool isSearching() const;
    // The click of the export button named `button` (as "cxButton2"): the save dialog with the
    // default path, the file, and what the window shows afterwards. A cancelled dialog ends
    // it; a file that cannot be written throws, and nothing is reported as written.
    void exportClick(const QString &button);
    // The layout button: the grid view and its grid layout key to the grid layout dialog.
    void layoutClick();
    // A double-click or Enter on the grid's data row `dataRow`, in an analysis whose rows name
    // a document: the document's postings in their window. A row that names none is ignored.
    void openDocument(qsizetype dataRow);
    // "Grafic", in an analysis with a group chart: the chart window, in front.
    void chartClick();

    // Null until first shown.
    DocumentPostingsWindow *documentWindow() const { return m_documentWindow.get(); }
    GroupChartWindow *chartWindow() const { return m_chartWindow.get(); }

    // The text of the status bar's one panel (empty without a status bar).
    QString statusText() const;
    // The panel that shows a long search's progress.
    SearchProgressPanel &searchProgress() const { return *m_progress; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpGrid();
    void connectButtons();
    void connectDateEdits();
    void connectChartButton();
    // F5 presses "Cauta", Ctrl+P shows the print preview, Ctrl+F goes to the filter row.
    void addShortcuts();
    void pressSearchButton();
    void focusDateAtFault();
    void setStatusText(const QString &text);
    void runSearch();
    void searchEnded();
    void endSearch();
    template<typename Handler>
    void onClick(const QString &name, Handler handler);

    Controls m_controls;
    AnalysisRun m_run;
    QLabel *m_statusPanel = nullptr;
    std::unique_ptr<DocumentPostingsWindow> m_documentWindow;
    std::unique_ptr<GroupChartWindow> m_chartWindow;
    SearchProgressPanel *m_progress = nullptr;
    std::unique_ptr<SearchWorker> m_searching;
    QTimer *m_progressClock = nullptr;
    bool m_holdsTurn = false;
    bool m_closeAfterSearch = false;
};

// Shows the rows of `rows` on `grid` as `design` asks: the program's style sheet, the group box,
// filter row, footers and indicator, and the navigator with its count.
void showGridDesign(toolkit::grid::GridTableView &grid, const GridDesign &design,
                    toolkit::DataSource &rows);

// The save dialog's filter for an export's default file: "*.xlsx" or "*.csv".
QString exportFilter(const QString &defaultFileName);
// The proposal of the save dialog: the Documents folder, the separator and the file name.
QString exportProposal(const QString &documentsFolder, const QString &defaultFileName);

} // namespace reports
