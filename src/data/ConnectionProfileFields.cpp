/*
 * Names the four profile columns; runProfileAdd() sets its values under these same names, so
 * change both together.
 */
#include "ConnectionProfileFields.h"

using toolkit::StoredFieldType;

std::vector<toolkit::StoredField> connectionProfileFields() {
    return {{"ip", StoredFieldType::AnsiString, 20},
            {"port", StoredFieldType::Integer, 0},
            {"dataBase", StoredFieldType::AnsiString, 20},
            {"user", StoredFieldType::AnsiString, 20}};
}
