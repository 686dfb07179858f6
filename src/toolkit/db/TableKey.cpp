/*
 * Looks up a table's key in the server's catalog and quotes names for use in SQL text.
 */
#include "TableKey.h"

#include "Connection.h"
#include "Result.h"

namespace toolkit::db {

QString singleColumnPrimaryKey(Connection &connection, const QString &table) {
    const Result key = connection.execute(
        QStringLiteral("select a.attname from pg_index i join pg_attribute a "
                       "on a.attrelid = i.indrelid and a.attnum = any (i.indkey) "
                       "where i.indrelid = to_regclass($1::text) and i.indisprimary"),
        {table}, Statement::Read);
    // The query gives one row per key column, and none when to_regclass() finds no such table, so
    // only a count of 1 names a usable key.
    return key.rowCount() == 1 ? key.value(0, 0).toString() : QString();
}

QString quotedIdentifier(const QString &name) {
    // Inner quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

} // namespace toolkit::db
