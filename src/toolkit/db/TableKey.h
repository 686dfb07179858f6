#pragma once

#include <QString>

namespace toolkit::db {

class Connection;

// The one column of `table`'s primary key, as the catalog names it; empty when the table has
// no primary key, or one of several columns.
QString singleColumnPrimaryKey(Connection &connection, const QString &table);

// `name` as an SQL identifier, between double quotes.
QString quotedIdentifier(const QString &name);

} // namespace toolkit::db
