#pragma once

#include "AnalysisDefinition.h"

#include <db/Query.h>

#include <QDate>
#include <QString>

#include <optional>

namespace toolkit {
class DataSource;
}

namespace reports {

// One document of the books: its day, type and number.
struct DocumentKey {
    QDate date;
    QString type;
    QString number;
    bool operator==(const DocumentKey &) const = default;
};

// The document of the current row of `rows`, read through `fields`; nullopt when a field is
// missing or null (the opening line of an account statement names no document).
std::optional<DocumentKey> documentOfCurrentRow(const toolkit::DataSource &rows,
                                                const DocumentFields &fields);

// "FactCI 17 din 05.02.2026".
QString documentCaption(const DocumentKey &document);

// Every posting of one document, as the posting view of the period gives it. The view reads
// its period from the reporting period row, which may hold another window's period (or none,
// after the journal register, which passes its period as parameters): so the document's day
// is written into the row, through a query of its own, in the transaction that reads the
// postings, as a search with the own-query variant does.
class DocumentPostings {
public:
    explicit DocumentPostings(toolkit::db::Connection &connection);
    ~DocumentPostings();
    DocumentPostings(const DocumentPostings &) = delete;
    DocumentPostings &operator=(const DocumentPostings &) = delete;

    // The postings query and the grid design of its rows.
    toolkit::db::Query &query() { return m_postings; }
    static const GridDesign &gridDesign();

    // Reads the postings of `document`; throws DatabaseError (and leaves the query closed).
    void load(const DocumentKey &document);
    const std::optional<DocumentKey> &document() const { return m_document; }

private:
    toolkit::db::Query m_periodRow;
    toolkit::db::Query m_postings;
    std::optional<DocumentKey> m_document;
};

} // namespace reports
