#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <string_view>

struct pg_result;

namespace toolkit::db {

struct ResultClearer {
    void operator()(pg_result *result) const;
};
using ResultHandle = std::unique_ptr<pg_result, ResultClearer>;

// The complete result of one statement run by Connection::execute(). Values are typed by the
// result's column types as a Query types its fields.
class Result {
public:
    explicit Result(ResultHandle result);

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    // Index of the column named `name`, -1 when there is none.
    int columnIndex(const QString &name) const;
    unsigned int columnTypeOid(int column) const;
    bool isNull(int row, int column) const;
    std::string_view text(int row, int column) const; // the value as the server wrote it
    QVariant value(int row, int column) const;        // invalid for null
    // Rows changed by an INSERT, UPDATE or DELETE (0 for other statements).
    int affectedRows() const;

private:
    ResultHandle m_result;
};

} // namespace toolkit::db
