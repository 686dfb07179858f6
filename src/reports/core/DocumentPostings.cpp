/*
 * Reads a document's key from a grid row and loads that document's postings through a view that
 * takes its period from a table row. load() lends that row the document's day inside one
 * transaction: lock, savepoint, write, read, roll back. The order matters, since the view must be
 * read while the day stands in the row.
 */
#include "DocumentPostings.h"

#include "PeriodSearch.h"

#include <data/u_dmJyr.h>

namespace reports {

using toolkit::ColumnType;
using toolkit::db::Statement;

std::optional<DocumentKey> documentOfCurrentRow(const toolkit::DataSource &rows,
                                                const DocumentFields &fields) {
    // No row is current in a closed source or before the first row, so there is nothing to read.
    if (!rows.isActive() || rows.currentRow() < 0)
        return std::nullopt;
    const int date = rows.fieldIndex(fields.date.toStdString());
    const int type = rows.fieldIndex(fields.type.toStdString());
    const int number = rows.fieldIndex(fields.number.toStdString());
    // A negative index means that the source has no such field.
    if (date < 0 || type < 0 || number < 0)
        return std::nullopt;
    const QVariant dateValue = rows.fieldValue(date);
    const QVariant typeValue = rows.fieldValue(type);
    const QVariant numberValue = rows.fieldValue(number);
    if (dateValue.isNull() || typeValue.isNull() || numberValue.isNull())
        return std::nullopt;
    return DocumentKey{dateValue.toDate(), typeValue.toString(), numberValue.toString()};
}

QString documentCaption(const DocumentKey &document) {
    return document.type + QLatin1Char(' ') + document.number + QStringLiteral(" din ")
           + document.date.toString(QStringLiteral("dd.MM.yyyy"));
}

DocumentPostings::DocumentPostings(toolkit::db::Connection &connection)
    : m_periodRow(connection)
    , m_postings(connection) {
    m_periodRow.setObjectName(QStringLiteral("dsDataList"));
    m_periodRow.setSql(TdmJyr::ownPeriodRowSql());
    m_periodRow.setFieldDefinitions(TdmJyr::periodRowFields());
    m_postings.setObjectName(QStringLiteral("dsDocumentPostings"));
    m_postings.setSql({
        QStringLiteral("select *"),
        QStringLiteral("from view_contab_det"),
        QStringLiteral("where data_doc = :pDataDoc"),
        QStringLiteral("  and tip_doc = :pTipDoc"),
        QStringLiteral("  and nr_doc = :pNrDoc"),
        QStringLiteral("order by scv, conts, conta, conts_coresp, conta_coresp"),
    });
    m_postings.setReadOnly(true);
}

DocumentPostings::~DocumentPostings() = default;

const GridDesign &DocumentPostings::gridDesign() {
    static const GridDesign design = [] {
        GridDesign grid;
        grid.columns = gridColumns({"data_doc", "tip_doc", "nr_doc", "scv", "conts", "conta",
                                    "conts_coresp", "conta_coresp", "moneda", "valoare",
                                    "valoare_lei", "explicatie", "partener", "articol", "com_int",
                                    "jurnal", "aplicatie", "data_contare"});
        grid.footerSummaries = {sumOf(QStringLiteral("valoare_lei"), amountFormat),
                                sumOf(QStringLiteral("valoare"), amountFormat)};
        // Each group shows the same two sums as the footer, so a change to the footer's list
        // changes both.
        grid.groupSummaries = grid.footerSummaries;
        grid.filterRow = true;
        grid.footer = true;
        grid.groupFooters = true;
        grid.indicator = true;
        return grid;
    }();
    return design;
}

void DocumentPostings::load(const DocumentKey &document) {
    // Closed first, so that the postings of the previous document do not stand under the new key.
    // The key is kept even when the read then fails.
    m_postings.close();
    m_document = document;
    m_postings.setParameter(QStringLiteral("pDataDoc"), document.date, ColumnType::Date);
    m_postings.setParameter(QStringLiteral("pTipDoc"), document.type, ColumnType::Text);
    m_postings.setParameter(QStringLiteral("pNrDoc"), document.number, ColumnType::Text);
    toolkit::db::Connection &connection = m_postings.connection();
    try {
        connection.runInTransaction([&] {
            // The lock is taken before the savepoint, so the rollback to it does not release the
            // lock: other clients wait until the transaction ends.
            holdPeriodRow(connection);
            // The view reads its period from the reporting period row: the document's day is
            // written for this read alone and taken back, so the row keeps the user's period.
            connection.execute(QStringLiteral("savepoint jyr_document_postings"), {},
                               Statement::Read);
            // Both ends are the document's day: for 05.02.2026 the period runs from 05.02.2026 to
            // 05.02.2026. The query is closed afterwards, so it does not go on holding a value
            // that the rollback takes back.
            writePeriodRow(m_periodRow, {document.date, document.date}, true);
            m_postings.open();
            // Undoes the write alone; a row that the write had to add to an empty table goes too.
            connection.execute(QStringLiteral("rollback to savepoint jyr_document_postings"), {},
                               Statement::Read);
        });
    } catch (...) {
        // Whatever failed, the caller gets the exception with the query closed and no partial rows
        // left.
        m_postings.close();
        throw;
    }
}

} // namespace reports
