#pragma once

#include "ReportingPeriod.h"

#include <functional>

namespace toolkit::db {
class Connection;
class FetchProgress;
class Query;
} // namespace toolkit::db

namespace reports {

// Locks the reporting period row of `connection`'s transaction until the transaction ends, so
// that on a database whose row is one for everybody no other client changes it meanwhile (and
// this one waits while another holds it). False when the table has no row. The wait for
// another client reports to `progress`, which may stop it (StatementCancelled).
bool holdPeriodRow(toolkit::db::Connection &connection,
                   toolkit::db::FetchProgress *progress = nullptr);

// Writes `period` into the reporting period row through `rowQuery` ("select * from data_list"):
// refreshed when open, else opened; edited (a new row when the table has none); data_incep and
// data_sf assigned; posted. Closed again when `closeAfterwards`.
void writePeriodRow(toolkit::db::Query &rowQuery, const Period &period, bool closeAfterwards);

// How a window runs its analysis query once the period is written.
enum class QueryRun {
    CloseThenOpen, // close it, prepare its parameters, open it
    RefreshOrOpen, // refresh it when open, else open it
};

// The parts of one window's search.
struct PeriodSearch {
    PeriodRules rules;
    toolkit::db::Query *analysisQuery = nullptr;
    // The query over the reporting period row: the data module's for the shared variant, the
    // window's own for the own variant; unused for query parameters.
    toolkit::db::Query *periodRowQuery = nullptr;
    QueryRun run = QueryRun::CloseThenOpen;
    // Sets the analysis query's own parameters (the account of the account statement) after it
    // was closed and before it opens.
    std::function<void()> prepareQuery;
};

// A search, from the checks to the rows: checks the input in its order, hands the period to the
// server by the window's variant and runs the analysis query so that it reads the period just
// written. Throws with the window's message (nothing written, the rows as they were) or a
// database error (the analysis query closed: no rows of an earlier period remain).
void runPeriodSearch(const PeriodSearch &search, const QString &accountText, const DateValue &first,
                     const DateValue &second);

} // namespace reports
