/*
 * Owns one libpq result and reads its cells on demand, so nothing is decoded until value() asks
 * for it. value() builds on isNull(), columnTypeOid() and text(); the handle frees the result with
 * PQclear when the object goes.
 */
#include "Result.h"

#include "FieldDecoder.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace toolkit::db {

void ResultClearer::operator()(pg_result *result) const {
    PQclear(result);
}

Result::Result(ResultHandle result)
    : m_result(std::move(result)) {}

int Result::rowCount() const {
    return PQntuples(m_result.get());
}

int Result::columnCount() const {
    return PQnfields(m_result.get());
}

QString Result::columnName(int column) const {
    return QString::fromUtf8(PQfname(m_result.get(), column));
}

int Result::columnIndex(const QString &name) const {
    for (int column = 0; column < columnCount(); ++column) {
        if (columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

unsigned int Result::columnTypeOid(int column) const {
    return PQftype(m_result.get(), column);
}

bool Result::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

std::string_view Result::text(int row, int column) const {
    // The view points into the result's own memory and must not outlive this object. A null reads
    // as empty text here, so isNull() has to tell the two apart.
    return {PQgetvalue(m_result.get(), row, column),
            static_cast<std::size_t>(PQgetlength(m_result.get(), row, column))};
}

QVariant Result::value(int row, int column) const {
    if (isNull(row, column))
        return {};
    const unsigned int type = columnTypeOid(column);
    return FieldDecoder(columnTypeOf(type), type).toVariant(text(row, column));
}

int Result::affectedRows() const {
    const char *count = PQcmdTuples(m_result.get());
    // libpq gives the count as text, empty for a command that has none, which becomes 0.
    return count && *count ? std::atoi(count) : 0;
}

} // namespace toolkit::db
