/*
 * Walks the display lines one at a time from a starting line and stops at the first data row whose
 * folded text begins with the folded prefix. For a text column the answer is worked out per
 * dictionary code before the walk, so each line costs only a lookup.
 */
#include "LineSearch.h"

#include "TextFolding.h"

#include <algorithm>

namespace toolkit::grid {

qsizetype findPrefix(const Column &column, const QString &prefix, qsizetype fromLine, int direction,
                     const DisplayLines &lines, const RowList &rows,
                     const std::function<QString(qsizetype dataRow)> &textOf) {
    // Both sides go through foldText, so the comparison stays consistent.
    const std::string folded = foldText(prefix).toStdString();
    std::vector<std::uint8_t> codeMatches;
    if (column.type() == ColumnType::Text) {
        const std::uint32_t size = column.dictionary().size();
        codeMatches.resize(size);
        for (std::uint32_t code = 0; code < size; ++code)
            codeMatches[code] = foldText(column.dictionary().at(code)).starts_with(folded);
    }
    const qsizetype step = direction < 0 ? -1 : 1;
    for (qsizetype line = std::clamp<qsizetype>(fromLine, 0, lines.count() - 1);
         line >= 0 && line < lines.count(); line += step) {
        const DisplayRow row = lines.displayRow(line, rows);
        // Lines that are not data rows and null values are stepped over, so even an empty prefix
        // cannot stop on them.
        if (row.kind != DisplayRow::Kind::Data || column.isNull(std::size_t(row.dataRow)))
            continue;
        const bool matches = column.type() == ColumnType::Text
                                 ? codeMatches[column.textCode(std::size_t(row.dataRow))] != 0
                                 : foldText(textOf(row.dataRow).toStdString()).starts_with(folded);
        if (matches)
            return line;
    }
    return -1;
}

} // namespace toolkit::grid
