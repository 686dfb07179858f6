#pragma once

#include <QString>

namespace toolkit::grid {

enum class SummaryKind { None, Sum, Min, Max, Count, Average };

// One summary of a footer or of every group footer. `column` is the field of the column the
// value stands under; `field` is the field it is computed from (empty: the same as `column`).
// Count counts the rows whose `field` is not null (every row when `field` names no field).
// `format` is a number format such as ",0.00;-,0.00" (see NumberFormat); empty: the default
// display of the value's type (a count as a plain integer).
struct SummaryItem {
    SummaryKind kind = SummaryKind::Sum;
    QString column;
    QString field;
    QString format;

    QString sourceField() const { return field.isEmpty() ? column : field; }
    bool operator==(const SummaryItem &) const = default;
};

} // namespace toolkit::grid
