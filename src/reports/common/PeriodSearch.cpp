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
    // The write and the read in one transaction: on a database whose period row is one row for
    // everybody, its lock keeps another client's period out until these rows are read.
    toolkit::db::Connection &connection = search.periodRowQuery->connection();
    const bool closeRow = search.rules.variant == PeriodVariant::OwnQuery;
    const Period read = periodToRead(search.rules, period);
    if (search.rules.read == PeriodRead::YearToDate) {
        search.analysisQuery->close();
        search.analysisQuery->setParameter("pDataIncep", period.first, ColumnType::Date);
    }
    std::exception_ptr cancelled;
    connection.runInTransaction([&] {
        writePeriodRow(*search.periodRowQuery, read, closeRow);
        if (search.rules.hourglass == Hourglass::AfterWrite)
            hourglass.emplace(true);
        // A read the user cancels aborts what it ran in; the period the user wrote stays: the
        // cancel is undone back to here and the write committed.
        connection.execute(QStringLiteral("savepoint jyr_analysis_rows"), {}, Statement::Read);
        try {
            runAnalysisQuery(search);
        } catch (const toolkit::db::StatementCancelled &) {
            cancelled = std::current_exception();
            connection.execute(QStringLiteral("rollback to savepoint jyr_analysis_rows"), {},
                               Statement::Read);
        }
        // The rows were read over a longer stretch: the row is left holding the period searched.
        if (read != period)
            writePeriodRow(*search.periodRowQuery, period, closeRow);
    });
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
