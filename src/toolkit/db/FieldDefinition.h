#pragma once

#include <dataset/ColumnType.h>

#include <string>

namespace toolkit::db {

// A persistent field of a query: the result column `name` (compared case-insensitively) held as
// `type`. `required` fields must have a value before a row is posted.
struct FieldDefinition {
    std::string name;
    ColumnType type = ColumnType::Text;
    int maxLength = 0;
    bool required = false;
};

} // namespace toolkit::db
