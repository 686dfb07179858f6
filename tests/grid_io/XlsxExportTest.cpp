#include "ExportFiles.h"
#include "GridFixture.h"

#include <ExportError.h>
#include <GridExport.h>

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace grid_io_testing;
namespace grid_export = toolkit::grid::grid_export;

QByteArray unzipPart(const QString &workbook, const QString &part) {
    QProcess unzip;
    unzip.start("unzip", {"-p", workbook, part});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

struct Cell {
    QString type;  // the t attribute: "inlineStr", "b", "str" or empty for a number
    int style = 0; // the s attribute
    QString value; // of <v>, or the inline string
};

struct Row {
    int outlineLevel = 0;
    std::map<QString, Cell> cells; // by column letter
};

std::map<int, Row> readSheet(const QByteArray &xml) {
    std::map<int, Row> rows;
    QXmlStreamReader reader(xml);
    Row *row = nullptr;
    Cell *cell = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == u"row") {
            row = &rows[attributes.value("r").toInt()];
            row->outlineLevel = attributes.value("outlineLevel").toInt();
        } else if (reader.name() == u"c" && row) {
            QString column = attributes.value("r").toString();
            while (!column.isEmpty() && column.back().isDigit())
                column.chop(1);
            cell = &row->cells[column];
            cell->type = attributes.value("t").toString();
            cell->style = attributes.value("s").toInt();
        } else if ((reader.name() == u"v" || reader.name() == u"t") && cell) {
            cell->value = reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return rows;
}

// What a cell style means: bold, and its number format code.
struct Styles {
    std::vector<bool> boldFonts;
    std::map<int, QString> formatCodes;
    std::vector<std::pair<int, int>> cellFormats; // font, number format

    bool bold(int style) const {
        return boldFonts.at(std::size_t(cellFormats.at(std::size_t(style)).first));
    }
    QString format(int style) const {
        const auto found = formatCodes.find(cellFormats.at(std::size_t(style)).second);
        return found == formatCodes.end() ? QString() : found->second;
    }
};

Styles readStyles(const QByteArray &xml) {
    Styles styles;
    QXmlStreamReader reader(xml);
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && (reader.name() == u"fonts" || reader.name() == u"cellXfs"))
            section.clear();
        if (!reader.isStartElement())
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == u"fonts" || reader.name() == u"cellXfs")
            section = reader.name().toString();
        else if (reader.name() == u"numFmt")
            styles.formatCodes[attributes.value("numFmtId").toInt()]
                = attributes.value("formatCode").toString();
        else if (reader.name() == u"font" && section == u"fonts")
            styles.boldFonts.push_back(false);
        else if (reader.name() == u"b" && section == u"fonts")
            styles.boldFonts.back() = true;
        else if (reader.name() == u"xf" && section == u"cellXfs")
            styles.cellFormats.emplace_back(attributes.value("fontId").toInt(),
                                            attributes.value("numFmtId").toInt());
    }
    return styles;
}

double serial(int year, int month, int day) {
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

TEST(XlsxExport, TheSheetHoldsTypedCellsOutlineLevelsAndSummaries) {
    const auto data = postings();
    GridEngine engine(romanian());
    engine.setDataSet(data.get());
    arrangeGoldenGrid(engine);
    QTemporaryDir directory;
    const auto result = grid_export::toXlsx(engine, directory.filePath("grid.csv"));
    ASSERT_EQ(result.fileName, directory.filePath("grid.xlsx"));
    EXPECT_EQ(filesIn(directory.path()), QStringList{"grid.xlsx"});

    const std::map<int, Row> rows
        = readSheet(unzipPart(result.fileName, "xl/worksheets/sheet1.xml"));
    const Styles styles = readStyles(unzipPart(result.fileName, "xl/styles.xml"));
    // header, 3 x (group header, rows, group footer) with 3 + 1 + 2 rows, footer
    ASSERT_EQ(rows.size(), 1u + 3 + 6 + 3 + 1);

    const auto text = [&](int row, const char *column) -> std::optional<QString> {
        const Cell &cell = rows.at(row).cells.at(column);
        EXPECT_EQ(cell.type, "inlineStr") << row << column;
        return cell.value;
    };
    const auto number = [&](int row, const char *column) {
        const Cell &cell = rows.at(row).cells.at(column);
        EXPECT_EQ(cell.type, "") << row << column;
        return cell.value.toDouble();
    };
    const auto style = [&](int row, const char *column) {
        return rows.at(row).cells.at(column).style;
    };

    // The header: the visible columns in screen order, bold.
    const char *headers[]
        = {"Cont", "Valoare \"lei\"", "explicatie", "data_doc", "nr_doc", "verificat"};
    const char *letters[] = {"A", "B", "C", "D", "E", "F"};
    ASSERT_EQ(rows.at(1).cells.size(), 6u);
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(text(1, letters[column]), headers[column]);
        EXPECT_TRUE(styles.bold(style(1, letters[column])));
    }
    EXPECT_EQ(rows.at(1).outlineLevel, 0);

    // Group 401: header at level 0, its rows by date descending at level 1, then the footer.
    EXPECT_EQ(text(2, "A"), "Cont : 401 (3)");
    EXPECT_TRUE(styles.bold(style(2, "A")));
    EXPECT_EQ(rows.at(2).cells.size(), 1u);
    EXPECT_EQ(rows.at(2).outlineLevel, 0);
    for (int row = 3; row <= 5; ++row)
        EXPECT_EQ(rows.at(row).outlineLevel, 1) << row;
    // Its footer one level above its rows, where a folded outline still shows it.
    EXPECT_EQ(rows.at(6).outlineLevel, 0);

    EXPECT_EQ(text(3, "A"), "401");
    EXPECT_EQ(number(3, "B"), -200.25);
    EXPECT_EQ(text(3, "C"), "plata; avans, partial");
    EXPECT_EQ(number(3, "D"), serial(2025, 3, 7));
    EXPECT_EQ(styles.format(style(3, "D")), "yyyy-mm-dd");
    EXPECT_FALSE(styles.bold(style(3, "D")));
    EXPECT_EQ(number(3, "E"), 12);
    EXPECT_EQ(rows.at(3).cells.at("F").type, "b");
    EXPECT_EQ(rows.at(3).cells.at("F").value, "0");

    EXPECT_EQ(text(4, "C"), "Factura \"Alfa\" SRL");
    EXPECT_EQ(rows.at(4).cells.at("F").value, "1");
    // The posting without a text or an amount: no cells there.
    EXPECT_EQ(rows.at(5).cells.count("B"), 0u);
    EXPECT_EQ(rows.at(5).cells.count("C"), 0u);
    EXPECT_EQ(number(5, "D"), serial(2025, 3, 1));

    // The group footer: the sum as a number, bold.
    EXPECT_EQ(number(6, "B"), 1234.5 - 200.25);
    EXPECT_TRUE(styles.bold(style(6, "B")));
    EXPECT_EQ(rows.at(6).cells.size(), 1u);

    // 411 without the filtered "storno", 5121 with the text holding a line break.
    EXPECT_EQ(text(7, "A"), "Cont : 411 (1)");
    EXPECT_EQ(number(8, "B"), 1e6);
    EXPECT_EQ(text(8, "C"), QString::fromUtf8("Încasare client"));
    EXPECT_EQ(number(9, "B"), 1e6);
    EXPECT_EQ(text(10, "A"), "Cont : 5121 (2)");
    // A carriage return is stored as the workbook escape for it.
    EXPECT_EQ(text(11, "C"), "extras_x000D_\nbanca");
    EXPECT_EQ(rows.at(11).cells.count("F"), 0u);
    EXPECT_EQ(number(13, "B"), 3.1);

    // The footer: the sum and the count, at level 0.
    EXPECT_EQ(rows.at(14).outlineLevel, 0);
    EXPECT_DOUBLE_EQ(number(14, "B"), 1234.5 - 200.25 + 1e6 + 0.1 + 3);
    EXPECT_EQ(number(14, "E"), 6);
    EXPECT_TRUE(styles.bold(style(14, "E")));
}

// Two levels of groups: a group's header and footer stand at its own level, its rows (or inner
// groups' lines) one deeper, so that folding the outline to any level shows every group of
// that level with its sums.
TEST(XlsxExport, GroupFootersStandOneLevelAboveTheirRows) {
    const auto data = postings();
    GridEngine engine(romanian());
    engine.setDataSet(data.get());
    arrangeGoldenGrid(engine);
    engine.setGroupColumns({engine.columnIndex("conts"), engine.columnIndex("verificat")});
    QTemporaryDir directory;
    const auto result = grid_export::toXlsx(engine, directory.filePath("grid"));
    const std::map<int, Row> rows
        = readSheet(unzipPart(result.fileName, "xl/worksheets/sheet1.xml"));
    ASSERT_GT(rows.size(), 2u);

    // Between the header line and the footer line: a group header has the account or the
    // check in column A and no document number; a data row has its document number (E); a
    // group footer has neither.
    std::vector<int> openGroups; // the outline levels of the group headers not yet closed
    int footers = 0;
    int innerFooters = 0;
    for (auto line = std::next(rows.begin()); line != std::prev(rows.end()); ++line) {
        const auto &[number, row] = *line;
        const bool hasAccount = row.cells.count("A") > 0;
        const bool hasDocument = row.cells.count("E") > 0;
        if (hasAccount && !hasDocument) {
            EXPECT_EQ(row.outlineLevel, int(openGroups.size())) << "group header " << number;
            openGroups.push_back(row.outlineLevel);
        } else if (hasDocument) {
            EXPECT_EQ(row.outlineLevel, 2) << "data row " << number;
        } else {
            ASSERT_FALSE(openGroups.empty()) << number;
            EXPECT_EQ(row.outlineLevel, openGroups.back()) << "group footer " << number;
            EXPECT_EQ(row.cells.count("B"), 1u) << "the group's sum, row " << number;
            innerFooters += openGroups.back() == 1 ? 1 : 0;
            openGroups.pop_back();
            ++footers;
        }
    }
    EXPECT_TRUE(openGroups.empty());
    // Three accounts; 401 and 5121 hold two values of the check, 411 one.
    EXPECT_EQ(footers, 3 + 5);
    EXPECT_EQ(innerFooters, 5);
    EXPECT_EQ(std::prev(rows.end())->second.outlineLevel, 0);
}

TEST(XlsxExport, AGridLargerThanASheetIsRefusedBeforeAnythingIsWritten) {
    DataSet data;
    data.addColumn("n", ColumnType::Integer);
    for (int row = 0; row < 1048576; ++row) {
        data.column(0).appendInteger(row);
        data.finishRow();
    }
    GridEngine engine(romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    QTemporaryDir directory;
    EXPECT_THROW(grid_export::toXlsx(engine, directory.filePath("mare")),
                 toolkit::grid::ExportError);
    EXPECT_TRUE(filesIn(directory.path()).isEmpty());
}

} // namespace
