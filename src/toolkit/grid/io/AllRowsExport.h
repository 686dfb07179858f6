#pragma once

#include "ExportProgress.h"

#include <QLocale>
#include <QString>

namespace toolkit {
class DataSet;
}

namespace toolkit::grid {

// Writes every row and field of `data`, in field order and whatever a grid over it shows, to
// `fileName` exactly as given (no extension is added or replaced), replacing an existing file.
// UTF-8 with a byte order mark (as the grid's files), lines ending in CR LF. The first line holds
// the field names between double quotes; text values stand between double quotes (inner ones
// doubled), other values in plain form (see ValueText.h), nulls as empty fields. Fractional numbers
// take the decimal mark of `locale`, so that a spreadsheet on that desktop reads them as numbers,
// except where that mark is the separator itself ("." then); there is no thousands separator; dates
// stay YYYY-MM-DD, which every spreadsheet reads as a date. Throws ExportError when the file
// cannot be written.
ExportOutcome exportAllRows(const DataSet &data, const QString &fileName, char separator,
                            ExportProgress *progress = nullptr, const QLocale &locale = QLocale());

} // namespace toolkit::grid
