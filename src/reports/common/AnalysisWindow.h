#pragma once

#include "AnalysisDefinition.h"

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace toolkit {
class DateEdit;
}
namespace toolkit::db {
class Query;
}
namespace toolkit::grid {
class GridControl;
class GridTableView;
} // namespace toolkit::grid

namespace reports {

// What every analysis window shares, configured by the window with its definition and its
// controls: the grid view as the analysis designs it, the date edits' snapping and preset, the
// search ("Cauta"), the export buttons with their save dialog and feedback, and the layout
// button. The window keeps its own handlers and calls these from them; what an analysis is
// lives in its definition, which the command line runs too.
class AnalysisWindow : public QObject {
    Q_OBJECT
public:
    // The controls of the window's form, by their component names.
    struct Controls {
        QWidget *form = nullptr;
        toolkit::DateEdit *cxDateEdit1 = nullptr;
        toolkit::DateEdit *cxDateEdit2 = nullptr;
        toolkit::grid::GridControl *cxGrid1 = nullptr;
        QStatusBar *StatusBar1 = nullptr; // null in the windows without a status bar
    };

    // Gives `analysisQuery` the definition's statement and fields (read-only, on the data
    // module's connection) and binds the grid to it. `ownPeriodRow` is the window's own query
    // over the reporting period row, for the windows that hand the period over through one.
    AnalysisWindow(const AnalysisDefinition &definition, const Controls &controls,
                   toolkit::db::Query &analysisQuery, toolkit::db::Query *ownPeriodRow = nullptr);
    ~AnalysisWindow() override;

    const AnalysisDefinition &definition() const { return m_definition; }
    toolkit::grid::GridTableView &view() const;

    // The snapping of the date edits: the first to the start of its month, the second to its
    // last day; an empty edit stays empty. What the edits' change or exit handlers call.
    void snapFirstDate();
    void snapSecondDate();
    // The current month into both edits, for the windows that preset it on every show.
    void presetCurrentMonth();

    // "Cauta": checks the input, hands the period over by the window's variant and runs the
    // analysis query. Throws with the window's message (nothing written) or a database error.
    // `accountText` is the account edit's text, for the window that has one.
    void search(const QString &accountText = {});

    // The click of the export button named `button` (as "cxButton2"): the save dialog with the
    // default path, the file, and what the window shows afterwards. A cancelled dialog ends
    // it; a file that cannot be written throws, and nothing is reported as written.
    void exportClick(const QString &button);
    // The layout button: the grid view and its grid layout key to the grid layout dialog.
    void layoutClick();

    // The text of the status bar's one panel (empty without a status bar).
    QString statusText() const;

private:
    void setUpGrid();
    void setStatusText(const QString &text);

    const AnalysisDefinition &m_definition;
    Controls m_controls;
    toolkit::db::Query &m_query;
    toolkit::db::Query *m_ownPeriodRow;
    QLabel *m_statusPanel = nullptr;
};

// The save dialog's filter for an export's default file: "*.xlsx" or "*.csv".
QString exportFilter(const QString &defaultFileName);
// The proposal of the save dialog: the Documents folder, the separator and the file name.
QString exportProposal(const QString &documentsFolder, const QString &defaultFileName);

} // namespace reports
