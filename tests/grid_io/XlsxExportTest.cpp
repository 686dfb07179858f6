#include "ExportFiles.h"
#include "GridFixture.h"

#include <grid/io/ExportError.h>
#include <grid/io/GridExport.h>

#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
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

// The texts of xl/sharedStrings.xml, by index.
std::vector<QString> readSharedStrings(const QByteArray &xml) {
    std::vector<QString> strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si")
            strings.emplace_back();
        else if (reader.isStartElement() && reader.name() == u"t" && !strings.empty())
            strings.back() += reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return strings;
}

struct Cell {
    QString type;  // the t attribute: "s", "inlineStr", "b", "str" or empty for a number
    int style = 0; // the s attribute
    QString value; // of <v>, or the text: inline or from the shared strings
};

struct Row {
    int outlineLevel = 0;
    std::map<QString, Cell> cells; // by column letter
};

std::map<int, Row> readSheet(const QByteArray &xml, const std::vector<QString> &strings) {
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
            if (cell->type == u"s") {
                const auto index = std::size_t(cell->value.toULongLong());
                EXPECT_LT(index, strings.size()) << cell->value.toStdString();
                cell->value = index < strings.size() ? strings[index] : QString();
            }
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

// The cells of the workbook's sheet, texts resolved.
std::map<int, Row> readWorkbook(const QString &workbook) {
    return readSheet(unzipPart(workbook, "xl/worksheets/sheet1.xml"),
                     readSharedStrings(unzipPart(workbook, "xl/sharedStrings.xml")));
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

    const std::map<int, Row> rows = readWorkbook(result.fileName);
    const Styles styles = readStyles(unzipPart(result.fileName, "xl/styles.xml"));
    // header, 3 x (group header, rows, group footer) with 3 + 1 + 2 rows, footer
    ASSERT_EQ(rows.size(), 1u + 3 + 6 + 3 + 1);

    const auto text = [&](int row, const char *column) -> std::optional<QString> {
        const Cell &cell = rows.at(row).cells.at(column);
        EXPECT_EQ(cell.type, "s") << row << column;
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
    const std::map<int, Row> rows = readWorkbook(result.fileName);
    ASSERT_GT(rows.size(), 2u);

    // Between the header line and the footer line: a group header has the account or the
    // check in column A and no document number; a data row has its document number (E); a
    // group footer has neither.
    std::vector<int> openGroups; // the outline levels of the group headers not yet closed
    int footers = 0;
    int innerFooters = 0;
    for (auto line = std::next(rows.begin()); line != std::prev(rows.end()); ++line) {
        const auto &[number, row] = *line;
        const bool hasAccount = row.cells.contains("A");
        const bool hasDocument = row.cells.contains("E");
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

TEST(XlsxExport, TheSharedStringsHoldOnlyTheTextsOfTheExportedLines) {
    DataSet data;
    data.addColumn("cod", ColumnType::Text);
    data.addColumn("nr", ColumnType::Integer);
    for (int row = 0; row < 20000; ++row) {
        data.column(0).appendText("text " + std::to_string(row));
        data.column(1).appendInteger(row);
        data.finishRow();
    }
    GridEngine engine(romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.setFilterText(engine.columnIndex("nr"), "<10");
    QTemporaryDir directory;
    const auto result = grid_export::toXlsx(engine, directory.filePath("zece"));
    const auto strings = readSharedStrings(unzipPart(result.fileName, "xl/sharedStrings.xml"));
    EXPECT_EQ(strings.size(), 2u + 10u); // the headers and the ten texts
    const std::map<int, Row> rows = readWorkbook(result.fileName);
    ASSERT_EQ(rows.size(), 11u);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(rows.at(row + 2).cells.at("A").value, QString("text %1").arg(row));
}

TEST(XlsxExport, ValuesACellCannotHoldGoInAsTextOrCut) {
    DataSet data;
    data.addColumn("suma", ColumnType::Double);
    data.addColumn("text", ColumnType::Text);
    data.addColumn("moment", ColumnType::Timestamp);
    // A two-byte letter across the cell's limit of 32,767 bytes is dropped whole.
    const std::string longText = std::string(32766, 'a') + "\xC4\x83" + std::string(100, 'b');
    const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.005, 123456789012.34};
    for (const double value : values) {
        data.column(0).appendDouble(value);
        data.column(1).appendText(longText);
        data.column(2).appendBigInt(std::int64_t(1741132800) * 1000000 + 45296000000LL);
        data.finishRow();
    }
    GridEngine engine(romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    QTemporaryDir directory;
    const auto result = grid_export::toXlsx(engine, directory.filePath("valori"));
    const std::map<int, Row> rows = readWorkbook(result.fileName);
    const Styles styles = readStyles(unzipPart(result.fileName, "xl/styles.xml"));
    ASSERT_EQ(rows.size(), 6u);
    const char *texts[] = {"NaN", "Infinity", "-Infinity"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows.at(row + 2).cells.at("A").type, "inlineStr");
        EXPECT_EQ(rows.at(row + 2).cells.at("A").value, texts[row]);
    }
    EXPECT_EQ(rows.at(5).cells.at("A").value.toDouble(), 0.005);
    EXPECT_EQ(rows.at(6).cells.at("A").value.toDouble(), 123456789012.34);
    EXPECT_EQ(rows.at(2).cells.at("B").value.toUtf8().toStdString(), std::string(32766, 'a'));
    const Cell &moment = rows.at(2).cells.at("C");
    EXPECT_DOUBLE_EQ(moment.value.toDouble(), serial(2025, 3, 5) + 45296.0 / 86400);
    EXPECT_EQ(styles.format(moment.style), "yyyy-mm-dd hh:mm:ss");
}

// The sheet is rendered and compressed in slices on several threads: whatever their number,
// the pieces join into the same sheet, which unzip checks against its CRC.
TEST(XlsxExport, TheSlicesOfAnyNumberOfThreadsJoinIntoOneSheet) {
    DataSet data;
    data.addColumn("cont", ColumnType::Text);
    data.addColumn("nr", ColumnType::Integer);
    data.addColumn("suma", ColumnType::Double);
    for (int row = 0; row < 30000; ++row) {
        data.column(0).appendText("cont " + std::to_string(row % 7));
        data.column(1).appendInteger(row);
        data.column(2).appendDouble(row * 0.25);
        data.finishRow();
    }
    GridEngine engine(romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.setGroupColumns({engine.columnIndex("cont")});
    engine.setGroupSummaries({{toolkit::grid::SummaryKind::Sum, "suma", {}, {}}});
    engine.setGroupFooterMode(GridEngine::GroupFooterMode::Always);
    QTemporaryDir directory;
    QByteArray first;
    for (const unsigned threads : {1u, 2u, 5u}) {
        const QString name = directory.filePath(QString("t%1.xlsx").arg(threads));
        grid_export::toXlsx(engine, name, nullptr, threads);
        QProcess unzip;
        unzip.start("unzip", {"-tq", name});
        ASSERT_TRUE(unzip.waitForFinished(60000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
        const QByteArray sheet = unzipPart(name, "xl/worksheets/sheet1.xml");
        if (first.isEmpty())
            first = sheet;
        else
            EXPECT_TRUE(sheet == first) << threads << " threads";
    }
    const auto strings
        = readSharedStrings(unzipPart(directory.filePath("t1.xlsx"), "xl/sharedStrings.xml"));
    const std::map<int, Row> rows = readSheet(first, strings);
    // header, 7 x (group header, rows, footer)
    ASSERT_EQ(rows.size(), 1u + 7 * 2 + 30000);
    EXPECT_EQ(rows.rbegin()->first, int(rows.size()));
    double sum = 0;
    std::size_t dataRows = 0;
    for (const auto &[number, row] : rows) {
        if (row.outlineLevel == 1) {
            ++dataRows;
            sum += row.cells.at("C").value.toDouble();
        }
    }
    EXPECT_EQ(dataRows, 30000u);
    EXPECT_EQ(sum, 0.25 * 29999 * 30000 / 2);
}

// A spreadsheet program of its own reads the workbook: LibreOffice, headless, turns it into CSV
// with every cell as it shows it (numbers with "." under an English locale, dates in the
// workbook's format, booleans as TRUE and FALSE). Skipped where LibreOffice is not installed.
TEST(XlsxExport, LibreOfficeReadsTheGoldenGridCellByCell) {
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const auto data = postings();
    GridEngine engine(romanian());
    engine.setDataSet(data.get());
    arrangeGoldenGrid(engine);
    QTemporaryDir directory;
    const auto result = grid_export::toXlsx(engine, directory.filePath("grid"));
    QProcess convert;
    convert.start(office,
                  {"--headless", "--norestore",
                   "-env:UserInstallation=file://" + directory.filePath("profile"), "--convert-to",
                   "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,true", "--outdir",
                   directory.path(), result.fileName});
    ASSERT_TRUE(convert.waitForFinished(180000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    EXPECT_EQ(readBytes(directory.filePath("grid.csv")),
              "Cont,\"Valoare \"\"lei\"\"\",explicatie,data_doc,nr_doc,verificat\n"
              "Cont : 401 (3),,,,,\n"
              "401,-200.25,\"plata; avans, partial\",2025-03-07,12,FALSE\n"
              "401,1234.5,\"Factura \"\"Alfa\"\" SRL\",2025-03-05,11,TRUE\n"
              "401,,,2025-03-01,14,TRUE\n"
              ",1034.25,,,,\n"
              "Cont : 411 (1),,,,,\n"
              "411,1000000,\xC3\x8Encasare client,2025-01-31,15,TRUE\n"
              ",1000000,,,,\n"
              "Cont : 5121 (2),,,,,\n"
              "5121,0.1,\"extras\nbanca\",2025-02-28,13,\n"
              "5121,3,,2025-02-01,16,FALSE\n"
              ",3.1,,,,\n"
              ",1001037.35,,,6,\n");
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
