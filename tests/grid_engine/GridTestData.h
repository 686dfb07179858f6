#pragma once

#include <dataset/DataSet.h>
#include <grid/engine/GridEngine.h>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

namespace gridtest {

// Text with diacritics, written as UTF-8 in the source.
inline QString s(const char *text) {
    return QString::fromUtf8(text);
}

using Columns = std::vector<std::pair<std::string, toolkit::ColumnType>>;
using Rows = std::vector<std::vector<QVariant>>;

// A data set from a table written out in the test; an invalid QVariant is a null.
toolkit::DataSet makeData(const Columns &columns, const Rows &rows);

QLocale romanian();
QLocale english();

// The data rows in the order the engine shows them (groups expanded or not: data lines only).
std::vector<qsizetype> shownRows(const toolkit::grid::GridEngine &engine);
// The texts of `field` on the data lines, in display order.
std::vector<QString> shownTexts(const toolkit::grid::GridEngine &engine, const QString &field);
// One character per line: 'H' group header, 'F' group footer, 'D' data.
std::string lineKinds(const toolkit::grid::GridEngine &engine);

} // namespace gridtest
