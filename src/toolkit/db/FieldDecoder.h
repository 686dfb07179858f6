#pragma once

#include <dataset/Column.h>
#include <dataset/ColumnType.h>

#include <QVariant>

#include <string_view>

namespace toolkit::db {

// The column type for a result column of server type `typeOid`, and the declared length of a
// varchar(n) or char(n) column from its type modifier (0 when unbounded).
ColumnType columnTypeOf(unsigned int typeOid);
int maxLengthOf(unsigned int typeOid, int typeModifier);

// Turns the text form of one server value into a cell of a column, as fast as the loading of a
// million rows needs: no allocation besides the column's own, no locale.
class FieldDecoder {
public:
    FieldDecoder(ColumnType target, unsigned int sourceOid);

    // Appends the value to `column`; throws std::invalid_argument when the text is not a value
    // of the target type.
    void append(Column &column, std::string_view text) const;
    // The same conversion as a QVariant of the target type (for rows that come back from
    // INSERT ... RETURNING and for single values).
    QVariant toVariant(std::string_view text) const;

private:
    enum class Kind {
        Text,
        HexBytes,
        RawBytes,
        Integer,
        BigInt,
        Double,
        Boolean,
        Date,
        DateOfTimestamp,
        Timestamp,
        TimestampOfDate
    };
    Kind m_kind;
    ColumnType m_target;
};

} // namespace toolkit::db
