#pragma once

#include "AnalysisDefinition.h"

#include <db/Query.h>

#include <grid/print/PrintHeading.h>

#include <memory>
#include <optional>

namespace toolkit::grid {
class ExportProgress;
class GridEngine;
} // namespace toolkit::grid

namespace reports {

// What the user gave a search: the dates of the two date edits and, for the analysis that has
// one, the account edit's text.
struct SearchInput {
    QString account;
    DateValue first;
    DateValue second;
};

// One analysis without its widgets: the analysis query, the window's own query over the
// reporting period row where the analysis has one, and the grid engine that orders, groups,
// sums and exports the rows. The window, the command line and the tests search and write
// through it, so that an analysis runs the same wherever it runs.
class AnalysisRun {
public:
    // The queries work on `connection`; `sharedPeriodRow` is the data module's query over the
    // reporting period row. `engine` is the grid view's, when a view shows the rows (the view
    // binds it to the query); without one the run keeps an engine of its own.
    AnalysisRun(const AnalysisDefinition &definition, toolkit::db::Connection &connection,
                toolkit::db::Query &sharedPeriodRow, toolkit::grid::GridEngine *engine = nullptr);
    ~AnalysisRun();
    AnalysisRun(const AnalysisRun &) = delete;
    AnalysisRun &operator=(const AnalysisRun &) = delete;

    const AnalysisDefinition &definition() const { return m_definition; }
    toolkit::db::Query &query() { return m_query; }
    const toolkit::db::Query &query() const { return m_query; }
    // Null unless the analysis hands the period over through its own query.
    toolkit::db::Query *ownPeriodRow() const { return m_ownPeriodRow.get(); }
    toolkit::grid::GridEngine &engine() const { return *m_engine; }
    // The query over the reporting period row that a search writes through: the run's own, or
    // the shared one; null when the period travels as query parameters.
    toolkit::db::Query *periodRowQuery() const;

    // A search: the checks in their order, the period handed over by the analysis's variant,
    // and the query run so that it reads the period just written. Throws PeriodRefusal when a
    // check fails (nothing written, the rows as they were) or a database error. When `progress`
    // stops the rows, throws StatementCancelled: the query closed, the period written.
    void search(const SearchInput &input, toolkit::db::FetchProgress *progress = nullptr);

    // Writes the rows to `fileName` by `variant` (see writeAnalysisFile); returns the name of
    // the file written, or an empty text when the user cancelled through `progress`. A PDF
    // prints as the analysis designs it, every group open as in the other files.
    QString write(ExportVariant variant, const QString &fileName, char separator,
                  toolkit::grid::ExportProgress *progress = nullptr) const;

    // What a print of the rows says at its top: the analysis's title, and the period (and the
    // account) of the last search that ran, the dates as the grid shows dates.
    toolkit::grid::PrintHeading printHeading() const;
    // Who runs it: a print names the operator as its author.
    void setOperatorCode(const QString &code) { m_operatorCode = code; }
    // What the last search that ran was given; nullopt before one.
    const std::optional<SearchInput> &searched() const { return m_searched; }

private:
    const AnalysisDefinition &m_definition;
    toolkit::db::Query &m_sharedPeriodRow;
    toolkit::db::Query m_query;
    std::unique_ptr<toolkit::db::Query> m_ownPeriodRow;
    std::unique_ptr<toolkit::grid::GridEngine> m_ownEngine;
    toolkit::grid::GridEngine *m_engine;
    std::optional<SearchInput> m_searched;
    QString m_operatorCode;
};

} // namespace reports
