/*
 * Builds small data sets and the two locales for the grid tests, and turns what an engine displays
 * into plain vectors and strings that a test can compare in one line. The readers walk the display
 * lines from the top, so rows inside collapsed groups do not appear in their results.
 */
#include "GridTestData.h"

namespace gridtest {

using namespace toolkit;
using namespace toolkit::grid;

DataSet makeData(const Columns &columns, const Rows &rows) {
    DataSet data;
    // The order here fixes the column indexes that setValue and the tests use.
    for (const auto &[name, type] : columns)
        data.addColumn(name, type);
    for (const auto &values : rows) {
        const std::size_t row = data.appendRow();
        for (std::size_t column = 0; column < values.size(); ++column) {
            // An invalid value is skipped and the cell stays null, as appendRow left it; so do the
            // cells past the end of a short row.
            if (values[column].isValid())
                data.setValue(row, int(column), values[column]);
        }
    }
    return data;
}

QLocale romanian() {
    return QLocale(QLocale::Romanian, QLocale::Romania);
}

QLocale english() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

std::vector<qsizetype> shownRows(const GridEngine &engine) {
    std::vector<qsizetype> rows;
    for (qsizetype line = 0; line < engine.displayRowCount(); ++line) {
        const DisplayRow row = engine.displayRow(line);
        if (row.kind == DisplayRow::Kind::Data)
            rows.push_back(row.dataRow);
    }
    return rows;
}

std::vector<QString> shownTexts(const GridEngine &engine, const QString &field) {
    std::vector<QString> texts;
    const int column = engine.columnIndex(field);
    // A null gets a text of its own, to tell it from an empty string.
    for (qsizetype row : shownRows(engine))
        texts.push_back(engine.isNull(row, column) ? QStringLiteral("<null>")
                                                   : engine.cellText(row, column));
    return texts;
}

std::string lineKinds(const GridEngine &engine) {
    std::string kinds;
    for (qsizetype line = 0; line < engine.displayRowCount(); ++line) {
        switch (engine.displayRow(line).kind) {
        case DisplayRow::Kind::Data:
            kinds += 'D';
            break;
        case DisplayRow::Kind::GroupHeader:
            kinds += 'H';
            break;
        case DisplayRow::Kind::GroupFooter:
            kinds += 'F';
            break;
        }
    }
    return kinds;
}

} // namespace gridtest
