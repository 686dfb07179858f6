#pragma once

#include "FormLayout.h"
#include "PeriodSearch.h"

#include <db/FieldDefinition.h>
#include <grid/engine/GridColumn.h>
#include <grid/engine/SummaryItem.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

// The ways an analysis writes its rows to a file.
enum class ExportVariant {
    GridCsv,  // the grid as shown, values separated by the list separator
    GridText, // the grid as shown, tab-separated, every value between double quotes
    GridXlsx, // the grid as shown, as a workbook
    AllRows,  // every row and field of the analysis query
    GridPdf,  // the grid as shown, printed to a PDF (the command line's; no window's button)
};

// What a window shows once an export has written its file.
enum class AfterExport {
    Nothing,
    StatusBarPrefixed,  // the status bar: "fisier exportat: " and the path
    StatusBarPathAndOk, // the status bar cleared when a file is chosen, then the path; "ok"
};

struct ExportButton {
    QString button;  // the component's name, as "cxButton2"
    QString caption; // as "Export csv"
    ExportVariant variant = ExportVariant::GridCsv;
    QString defaultFileName; // in the Documents folder
    AfterExport after = AfterExport::Nothing;
};

// What the grid of an analysis shows besides its columns.
struct GridDesign {
    std::vector<toolkit::grid::GridColumn> columns;
    std::vector<toolkit::grid::SummaryItem> footerSummaries;
    std::vector<toolkit::grid::SummaryItem> groupSummaries;
    bool filterRow = false;
    bool footer = false;
    bool groupFooters = false;
    bool indicator = false;
    bool groupByBox = true;
    // The fields the rows are grouped by when the grid first shows them, outermost first (a
    // saved layout may change it), and whether those groups start open.
    QStringList groupedBy;
    bool groupsExpanded = false;
    // Fields whose values the query computes in its own row order (running balances), with
    // what the grid says of them while it shows the rows in another order.
    QHash<QString, QString> orderNotes;
    // The fields that say what a line is (its date, document, account): on paper their
    // columns repeat at the left of every page across.
    QStringList printKeyColumns;
    // Printed pages carry their totals forward unless the user chooses otherwise.
    bool printPageTotals = false;
};

// The fields of an analysis row that name the document behind it.
struct DocumentFields {
    QString date = QStringLiteral("data_doc");
    QString type = QStringLiteral("tip_doc");
    QString number = QStringLiteral("nr_doc");
};

// One analysis, apart from the widgets that show it: everything that makes it what it is. The
// window of the analysis, the main menu, the command line and the tests all read it here.
struct AnalysisDefinition {
    QString commandName; // the name on the command line, as fisa-cont
    QString title;       // the window's title label
    QString menuButton;  // the main menu's button that shows the window, as "btnFisaCont"
    QString menuCaption; // its caption, as "Fisa de Cont"
    int menuPlace = 0;   // its place among the menu's analysis buttons, from 1 at the top
    QString queryName;   // the analysis query's component name, as "dsFisaContAnalitic"
    QStringList sql;     // the statement, line by line, as queryText() reads it
    std::vector<toolkit::db::FieldDefinition> fields;
    // The window's own query over the reporting period row ("dsDataList") is there exactly
    // when the rules hand the period over through one.
    PeriodRules rules;
    QueryRun run = QueryRun::CloseThenOpen;
    QString accountParameter; // the parameter that takes the account edit's text, if any
    QString searchButton = QStringLiteral("btnCauta"); // "Cauta"
    GridDesign grid;
    std::vector<ExportButton> exports;
    QString layoutKey;    // the grid layout key, empty when the window has no layout button
    QString layoutButton; // "Salvare/Restaurare Mod Prezentare Grid", when there is a key
    // What the window does when it closes, besides hiding.
    bool closeQueryOnClose = false;
    // Rows that name a document open every posting of it on a double-click or Enter.
    std::optional<DocumentFields> document;
    // A "Grafic" button (form::chartButton()) draws the sums of the grid's first grouping.
    bool groupChart = false;
    // The window's form: where the title, the period row, "Cauta", the buttons and the grid
    // stand, their captions and the window's size.
    FormLayout form;

    const ExportButton *exportButton(const QString &button) const;
};

// What the window of `definition` would miss: a control that the definition names (the search,
// export, layout and chart buttons, the account edit) or that every analysis window has (the
// title, the date edits, the grid) and its form lacks, or two controls of one name. Empty when
// the form has them all.
QStringList formProblems(const AnalysisDefinition &definition);

// The grid columns of `fields` in their order, each headed by its field name unless `captions`
// gives it another heading.
std::vector<toolkit::grid::GridColumn> gridColumns(const QStringList &fields,
                                                   const QHash<QString, QString> &captions = {});
// A grid column for every field of the query, in its order.
std::vector<toolkit::grid::GridColumn>
gridColumnsOf(const std::vector<toolkit::db::FieldDefinition> &fields);

// The display format of amounts: thousands grouped, two decimals, the minus before the number.
inline const QString amountFormat = QStringLiteral(",0.00;-,0.00");
// The sum of `field`, shown by `format`; without one, as the grid shows a number.
toolkit::grid::SummaryItem sumOf(const QString &field, const QString &format = {});

// The statement stored in the resource `path`, one entry per line: the file holds the lines
// as the server receives them, each ended by a line feed. Throws std::logic_error when the
// resource is missing.
QStringList queryText(const QString &path);

} // namespace reports
