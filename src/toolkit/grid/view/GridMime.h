#pragma once

#include <QString>

namespace toolkit::grid {

// What a column dragged between the headers and the group-by box carries: its engine column.
inline const QString columnMimeType = QStringLiteral("application/x-jyr-grid-column");

} // namespace toolkit::grid
