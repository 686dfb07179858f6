#include "PeriodSearch.h"

#include "WaitCursor.h"

#include <db/DatabaseError.h>
#include <db/Query.h>

#include <exception>
#include <optional>
#include <stdexcept>

namespace reports {

using toolkit::ColumnType;
using toolkit::db::Query;
using toolkit::db::Statement;

namespace {

class RowCounter : public toolkit::db::RowReceiver {
public:
    std::size_t rows = 0;

private:
    void describe(const pg_result *) override {}
    void receive(toolkit::db::ResultHandle) override { ++rows; }
    void finish() override {}
    void restart() override { rows = 0; }
};

} // namespace

bool holdPeriodRow(toolkit::db::Connection &connection, toolkit::db::FetchProgress *progress) {
    RowCounter counter;
    connection.fetch(QStringLiteral("select 1 from data_list for update"), {}, counter,
                     Statement::Read, progress);
    return counter.rows > 0;
}

void writePeriodRow(Query &rowQuery, const Period &period, bool closeAfterwards) {
    if (rowQuery.isOpen())
        rowQuery.refresh();
    else
        rowQuery.open();
    rowQuery.edit();
    rowQuery.setFieldValue("data_incep", period.first);
    rowQuery.setFieldValue("data_sf", period.last);
    try {
        rowQuery.post();
    } catch (...) {
        // A refused post must not leave a half-edited period row behind: the next search's
        // refresh would post it.
        rowQuery.cancel();
        throw;
    }
    if (closeAfterwards)
        rowQuery.close();
}

namespace {

void runAnalysisQuery(const PeriodSearch &search) {
    Query &query = *search.analysisQuery;
    if (search.run == QueryRun::RefreshOrOpen) {
        if (query.isOpen())
            query.refresh();
        else
            query.open();
        return;
    }
    query.close();
    if (search.prepareQuery)
        search.prepareQuery();
    query.open();
}

// The advisory lock under which a client adds the missing period row: one for the database,
// so that two clients never add a row each.
const QString addingPeriodRowLock = QStringLiteral("select pg_advisory_xact_lock(7959126210385)");

// Adds the period row where the table has none, in a short transaction of its own, so that the
// search that follows finds a row to hold; only when no other client added one meanwhile. The
// lock is held for this short transaction alone: first searches of different sessions (each
// with its own row) hardly wait for each other.
void addMissingPeriodRow(Query &rowQuery, const Period &period, bool closeAfterwards) {
    toolkit::db::Connection &connection = rowQuery.connection();
    connection.runInTransaction([&] {
        connection.execute(addingPeriodRowLock, {}, Statement::Read);
        if (connection
                .execute(QStringLiteral("select 1 from data_list limit 1"), {}, Statement::Read)
                .rowCount()
            == 0)
            writePeriodRow(rowQuery, period, closeAfterwards);
    });
}

void handOverAndRun(const PeriodSearch &search, const Period &period) {
    std::optional<WaitCursor> hourglass;
    if (search.rules.hourglass == Hourglass::AroundWriteAndRun) {
        hourglass.emplace();
        search.analysisQuery->close();
    }
    if (search.rules.variant == PeriodVariant::QueryParameters) {
        search.analysisQuery->close();
        search.analysisQuery->setParameter("pDataIncep", period.first, ColumnType::Date);
        search.analysisQuery->setParameter("pDataSf", period.last, ColumnType::Date);
        runAnalysisQuery(search);
        return;
    }
    // The write and the read in one transaction that holds the period row from its start: on a
    // database whose period row is one row for everybody, another client's search waits until
    // these rows are read, and this one until the other's are.
    Query &rowQuery = *search.periodRowQuery;
    const bool closeAfterwards = search.rules.variant == PeriodVariant::OwnQuery;
    toolkit::db::Connection &connection = rowQuery.connection();
    const Period read = periodToRead(search.rules, period);
    if (search.rules.read == PeriodRead::YearToDate) {
        search.analysisQuery->close();
        search.analysisQuery->setParameter("pDataIncep", period.first, ColumnType::Date);
    }
    std::exception_ptr cancelled;
    // False when the table had no row to hold and `mayAdd` did not allow to add one here.
    const auto writeAndRead = [&](bool mayAdd) {
        bool held = false;
        connection.runInTransaction([&] {
            cancelled = nullptr;
            // Stopped while it waits for another client's search, it ends with nothing written.
            held = holdPeriodRow(connection, search.analysisQuery->fetchProgress());
            if (!held && !mayAdd)
                return;
            if (!held) {
                // Removed again since it was added: added here, under the lock, which then
                // lasts until these rows are read.
                connection.execute(addingPeriodRowLock, {}, Statement::Read);
                holdPeriodRow(connection, search.analysisQuery->fetchProgress());
                held = true;
            }
            writePeriodRow(rowQuery, read, closeAfterwards);
            if (search.rules.hourglass == Hourglass::AfterWrite)
                hourglass.emplace(true);
            // A read the user cancels aborts what it ran in; the period the user wrote stays:
            // the cancel is undone back to here and the write committed.
            connection.execute(QStringLiteral("savepoint jyr_analysis_rows"), {}, Statement::Read);
            try {
                runAnalysisQuery(search);
            } catch (const toolkit::db::StatementCancelled &) {
                cancelled = std::current_exception();
                connection.execute(QStringLiteral("rollback to savepoint jyr_analysis_rows"), {},
                                   Statement::Read);
            }
            // The rows were read over a longer stretch: the row is left holding the period
            // searched.
            if (read != period)
                writePeriodRow(rowQuery, period, closeAfterwards);
        });
        return held;
    };
    if (!writeAndRead(false)) {
        addMissingPeriodRow(rowQuery, period, closeAfterwards);
        writeAndRead(true);
    }
    if (cancelled)
        std::rethrow_exception(cancelled);
}

} // namespace

void runPeriodSearch(const PeriodSearch &search, const QString &accountText, const DateValue &first,
                     const DateValue &second) {
    if (!search.analysisQuery)
        throw std::logic_error("a search needs its analysis query");
    checkSearch(search.rules, accountText, first, second);
    const Period period = periodToWrite(search.rules, *first, *second);

    if (search.rules.variant != PeriodVariant::QueryParameters && !search.periodRowQuery)
        throw std::logic_error("this search needs its query over the reporting period row");
    try {
        handOverAndRun(search, period);
    } catch (...) {
        // Once the checks have passed, the rows of an earlier period must not stand under a
        // search that failed: the grid shows none.
        search.analysisQuery->close();
        throw;
    }
}

} // namespace reports
