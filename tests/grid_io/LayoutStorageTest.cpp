/*
 * Checks that a grid view's layout survives being written as INI-like text and read back, and that
 * a text which is not a whole, well-formed layout is turned down without touching the view. The
 * fixture arranges a live engine; a test takes its state, or builds one by hand, turns it into
 * text with write or storeToFile, and feeds that to read, restore or restoreFromFile. Tests that
 * go through the engine change the view between storing and restoring, because otherwise a restore
 * that did nothing could pass. Rejection shows as a LayoutError, after which the state is compared
 * with a snapshot taken beforehand.
 */
#include "GridFixture.h"

#include <grid/io/LayoutError.h>
#include <grid/io/LayoutStorage.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace grid_io_testing;
using toolkit::grid::GridLayoutState;
using toolkit::grid::LayoutError;
using toolkit::grid::LayoutStorageOptions;
using toolkit::grid::SummaryKind;
namespace layout_storage = toolkit::grid::layout_storage;

// The layout's main section bears this name, and the others extend it, as in
// [cxGrid1DBTableView1.Column0]. The malformed cases below spell the name out in their search
// texts, so a change here has to be made there too.
const QString viewName = QStringLiteral("cxGrid1DBTableView1");

// GoogleTest builds a new fixture for each test, so a test starts with default columns and an
// empty folder and may rearrange the engine freely.
class LayoutStorage : public ::testing::Test {
protected:
    LayoutStorage()
        : m_data(postings())
        , m_engine(romanian()) {
        // The data set goes in first, as the default columns are made from its fields; the lookups
        // by field name in the tests need those columns to exist.
        m_engine.setDataSet(m_data.get());
        m_engine.createDefaultColumns();
    }

    // The view of the user's saved layout: grouped by account, filtered by one condition,
    // summed in the footer, with a caption, a width, a hidden column and a moved one.
    void arrangeSaved() {
        // A named object, so that the batch spans the whole function; an unnamed temporary would
        // end at its own semicolon, before the first change.
        GridEngine::UpdateBatch batch(m_engine);
        m_engine.setColumnCaption(m_engine.columnIndex("valoare"),
                                  QString::fromUtf8("Valoare ă=\"1\""));
        // This width and the hidden column below give the text its "Width=240" and
        // "Visible=False", which several malformed cases replace. Other values here would leave
        // those cases without their search text.
        m_engine.setColumnWidth(m_engine.columnIndex("explicatie"), 240);
        m_engine.setColumnVisible(m_engine.columnIndex("intern"), false);
        m_engine.moveColumn(m_engine.columnIndex("data_doc"), 0);
        m_engine.setGroupColumns({m_engine.columnIndex("conts")});
        m_engine.setSortKeys({{m_engine.columnIndex("valoare"), Qt::DescendingOrder}});
        m_engine.setFilterText(m_engine.columnIndex("explicatie"), "a");
        // The parts are kind, column shown under, summed field and format; with the field left
        // empty the sum is of the column itself. The format ",0.00" shows 1001034.35 as
        // "1.001.034,35" with the Romanian settings.
        m_engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
    }

    QString file(const char *name) const { return m_directory.filePath(name); }

    // A failed ASSERT leaves just this function, not the test that called it. The file is closed
    // when `out` goes out of scope, so the bytes are there for a restore that follows the call.
    void writeFile(const QString &name, const std::string &bytes) const {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
    }

    // Declared before the engine, which is given a plain pointer to it: members are destroyed in
    // reverse order, so the engine goes before its data.
    std::unique_ptr<DataSet> m_data;
    GridEngine m_engine;
    QTemporaryDir m_directory;
};

TEST_F(LayoutStorage, ARestoreBringsBackGroupingFilterAndFooterSum) {
    arrangeSaved();
    const GridLayoutState saved = m_engine.layoutState();
    // The rows are kept besides the state, to show that a restored filter is applied and not
    // merely recorded.
    const auto savedRows = m_engine.filteredRows();
    layout_storage::storeToFile(m_engine, file("grid.ini"), viewName, LayoutStorageOptions::all());

    m_engine.createDefaultColumns();
    m_engine.clearFilter();
    m_engine.setGroupColumns({});
    m_engine.setFooterSummaries({});
    // Guards the test itself: were the view still as saved, the comparison after the restore would
    // hold even if nothing had been restored.
    ASSERT_NE(m_engine.layoutState(), saved);

    layout_storage::restoreFromFile(m_engine, file("grid.ini"), viewName,
                                    LayoutStorageOptions::all());
    EXPECT_EQ(m_engine.layoutState(), saved);
    EXPECT_EQ(m_engine.filteredRows(), savedRows);
    // An ASSERT, since the next line reads element 0, which an empty list does not have.
    ASSERT_EQ(m_engine.groupColumns().size(), 1u);
    EXPECT_EQ(m_engine.column(m_engine.groupColumns()[0]).field, "conts");
    // 1234.5 - 200.25 + 0.1 + 1000000: the rows whose text holds an "a".
    EXPECT_EQ(m_engine.footerText(m_engine.columnIndex("valoare")), "1.001.034,35");
}

TEST_F(LayoutStorage, WithoutTheOptionsFilterAndSummariesAreNotStored) {
    arrangeSaved();
    const std::string text = layout_storage::write(m_engine.layoutState(), viewName, {});
    // The two fragments are short on purpose: "Filter" matches both FilterActive and a Filter0
    // section, "Summar" both FooterSummaries and a FooterSummary0 section. So not even a count of
    // zero may be written.
    EXPECT_EQ(text.find("Filter"), std::string::npos) << text;
    EXPECT_EQ(text.find("Summar"), std::string::npos) << text;

    // A layout stored without them leaves the view's own filter and summaries in place, even
    // when restored with both options.
    m_engine.clearFilter();
    // A condition on another column than the saved one, so that the two cannot be confused.
    m_engine.setFilterText(m_engine.columnIndex("conts"), "411");
    m_engine.setFooterSummaries({{SummaryKind::Count, "nr_doc", {}, {}}});
    layout_storage::restore(m_engine, text, viewName, LayoutStorageOptions::all());
    EXPECT_EQ(m_engine.filterText(m_engine.columnIndex("conts")), "411");
    EXPECT_EQ(m_engine.footerSummaries().size(), 1u);
    EXPECT_EQ(m_engine.groupColumns().size(), 1u);

    // A layout stored with them but restored without leaves them too.
    arrangeSaved();
    const std::string full
        = layout_storage::write(m_engine.layoutState(), viewName, LayoutStorageOptions::all());
    m_engine.clearFilter();
    m_engine.setFooterSummaries({});
    // The text does hold a filter and a sum this time; the empty options alone keep them out of
    // the view cleared just above.
    layout_storage::restore(m_engine, full, viewName, {});
    EXPECT_FALSE(m_engine.hasFilter());
    EXPECT_TRUE(m_engine.footerSummaries().empty());
    EXPECT_EQ(m_engine.column(m_engine.columnOrder()[0]).field, "data_doc");
}

TEST_F(LayoutStorage, ARestoreCreatesTheColumnsOfTheFileAndRemovesTheOthers) {
    // Of the seven default columns the state names two, and it adds "lipseste", which the data
    // does not have. The restore must therefore drop five columns and create one, leaving three.
    GridLayoutState state;
    state.columns
        = {{"nr_doc", "Nr.", 60, true}, {"valoare", {}, 90, true}, {"lipseste", "Lipsa", 50, true}};
    const std::string text = layout_storage::write(state, viewName, {});
    layout_storage::restore(m_engine, text, viewName, {});

    ASSERT_EQ(m_engine.columnCount(), 3);
    std::vector<QString> fields;
    for (const int column : m_engine.columnOrder())
        fields.push_back(m_engine.column(column).field);
    EXPECT_EQ(fields, (std::vector<QString>{"nr_doc", "valoare", "lipseste"}));
    // -1 is the answer for a field without a column.
    EXPECT_EQ(m_engine.columnIndex("conts"), -1);
    // The new column is bound to the field of its name; one of a field the data lacks shows
    // nothing.
    EXPECT_EQ(m_engine.cellText(0, m_engine.columnIndex("nr_doc")), "11");
    EXPECT_EQ(m_engine.column(m_engine.columnIndex("nr_doc")).headerText(), "Nr.");
    EXPECT_EQ(m_engine.cellText(0, m_engine.columnIndex("lipseste")), "");
}

// Empty text counts as no layout at all and raises nothing, unlike a text of blank lines, which is
// rejected further down as holding no section.
TEST_F(LayoutStorage, AnEmptyFileLeavesTheViewAsItIs) {
    arrangeSaved();
    const GridLayoutState before = m_engine.layoutState();
    writeFile(file("grid.ini"), "");
    layout_storage::restoreFromFile(m_engine, file("grid.ini"), viewName,
                                    LayoutStorageOptions::all());
    EXPECT_EQ(m_engine.layoutState(), before);
}

TEST_F(LayoutStorage, AMissingFileIsAnErrorOfTheFileLayer) {
    EXPECT_THROW(layout_storage::restoreFromFile(m_engine, file("nu-exista.ini"), viewName, {}),
                 std::runtime_error);
}

// Every change of a layout we wrote that makes it something we did not write is rejected with
// a message and leaves the view exactly as it was.
TEST_F(LayoutStorage, MalformedLayoutsAreRejectedAndTheViewStaysUnchanged) {
    arrangeSaved();
    // With a group summary added, the valid text has a section of each kind: column, group, sort
    // key, filter, footer summary and group summary.
    m_engine.setGroupSummaries({{SummaryKind::Max, "data_doc", {}, {}}});
    const std::string valid
        = layout_storage::write(m_engine.layoutState(), viewName, LayoutStorageOptions::all());
    // Moves the view away from the layout in `valid`, so that a rejected text applied even in part
    // would show in the comparisons.
    m_engine.createDefaultColumns();
    m_engine.clearFilter();
    const GridLayoutState before = m_engine.layoutState();
    const auto rowsBefore = m_engine.filteredRows();

    // Changes the first occurrence in a copy, leaving `valid` whole for the next case. A search
    // text that is missing is reported here, as the case would otherwise test an unaltered layout.
    const auto replaced = [&](const std::string &from, const std::string &to) {
        const std::size_t at = valid.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        std::string result = valid;
        return at == std::string::npos ? result : result.replace(at, from.size(), to);
    };
    // `message` is the beginning of the expected error, not all of it. `text` is a std::string
    // because one case holds a zero byte.
    struct Case {
        const char *what;
        std::string text;
        const char *message;
    };
    // The binary case gives its length, 5, since a plain literal would end at the leading zero and
    // become the accepted empty text. The cases with a doubled section also raise the count, so
    // that the duplicate is what gets rejected. They take the count's position from `valid` but
    // apply it to the changed copy, which works because the counts stand ahead of the inserted
    // section; 13, 10 and 17 are the lengths of the replaced count lines.
    const Case cases[] = {
        {"plain text", "just some words\n", "Line 1"},
        {"binary", std::string("\x00\x01\xFF[\n", 5), "Line 1"},
        {"another view", replaced("[cxGrid1DBTableView1]", "[cxGrid2DBTableView1]"),
         "The layout is one of the view"},
        {"another program's INI", "[Options]\nLayout=x\n", "The layout is one of the view"},
        {"not our format", replaced("Layout=grid view layout", "Layout=other"),
         "The layout is not a grid view layout"},
        {"a later version", replaced("Version=1", "Version=2"), "The layout has a version"},
        {"a count without its sections", replaced("Columns=7", "Columns=8"),
         "The layout has section"},
        {"a count beyond every section", replaced("Columns=7", "Columns=99999"),
         "The layout is cut short"},
        {"a count that is no number", replaced("Columns=7", "Columns=-7"), "The layout section"},
        {"a leading zero", replaced("Columns=7", "Columns=07"), "The layout section"},
        {"a width that is no number", replaced("Width=240", "Width=24O"), "The layout section"},
        {"a width too large", replaced("Width=240", "Width=240000"), "The layout section"},
        {"visibility", replaced("Visible=False", "Visible=no"), "The layout section"},
        {"an unknown key", replaced("Visible=False\n", "Visible=False\nColor=red\n"),
         "The layout section [cxGrid1DBTableView1.Column"},
        {"a key missing", replaced("Visible=False\n", "\n"), "The layout section"},
        {"keys swapped", replaced("Width=240\nVisible=True", "Visible=True\nWidth=240"),
         "The layout section"},
        {"an empty field", replaced("Field=conts\nCaption", "Field=\nCaption"),
         "The layout section"},
        {"an unknown sort order", replaced("Order=Descending", "Order=Sideways"),
         "The layout section"},
        {"a sort on no column",
         replaced("[cxGrid1DBTableView1.SortKey0]\nField=valoare",
                  "[cxGrid1DBTableView1.SortKey0]\nField=absent"),
         "The layout section"},
        {"a filter of no column",
         replaced("[cxGrid1DBTableView1.Filter0]\nField=explicatie",
                  "[cxGrid1DBTableView1.Filter0]\nField=absent"),
         "The layout section"},
        {"a group named twice, in another case",
         replaced("[cxGrid1DBTableView1.Group0]\nField=conts\n",
                  "[cxGrid1DBTableView1.Group0]\nField=conts\n\n"
                  "[cxGrid1DBTableView1.Group1]\nField=CONTS\n")
             .replace(valid.find("GroupFields=1"), 13, "GroupFields=2"),
         "The layout section [cxGrid1DBTableView1.Group1] groups by CONTS a second time"},
        {"a sort key twice, in another case",
         replaced("Order=Descending\n",
                  "Order=Descending\n\n[cxGrid1DBTableView1.SortKey1]\nField=VALOARE\n"
                  "Order=Ascending\n")
             .replace(valid.find("SortKeys=1"), 10, "SortKeys=2"),
         "The layout section [cxGrid1DBTableView1.SortKey1] sorts by VALOARE a second time"},
        {"a summary under no column",
         replaced("Kind=Sum\nColumn=valoare", "Kind=Sum\nColumn=absent"),
         "The layout section [cxGrid1DBTableView1.FooterSummary0] names the field absent"},
        {"a summary kind twice under one column",
         replaced("Format=,0.00\n", "Format=,0.00\n\n[cxGrid1DBTableView1.FooterSummary1]\n"
                                    "Kind=Sum\nColumn=VALOARE\nField=\nFormat=\n")
             .replace(valid.find("FooterSummaries=1"), 17, "FooterSummaries=2"),
         "The layout section [cxGrid1DBTableView1.FooterSummary1] has a second Sum under the "
         "column VALOARE"},
        {"a group of no column",
         replaced("[cxGrid1DBTableView1.Group0]\nField=conts",
                  "[cxGrid1DBTableView1.Group0]\nField=absent"),
         "The layout section"},
        {"an unknown section", valid + "\n[cxGrid1DBTableView1.Extra]\nA=1\n",
         "The layout has an unknown section"},
        {"an unknown summary kind", replaced("Kind=Sum", "Kind=Median"), "The layout section"},
        {"filter active", replaced("FilterActive=True", "FilterActive=1"), "The layout section"},
        {"sections out of order",
         replaced("[cxGrid1DBTableView1.Column0]", "[cxGrid1DBTableView1.Column9]"),
         "The layout has section"},
        {"a cut line", valid.substr(0, valid.size() - 3), "Line"},
        {"a carriage return in a value", replaced("Text=a", "Text=a\r\r"), "Line"},
        {"raw UTF-8 instead of escapes", replaced("\\u0103", "\xC4\x83"), "Line"},
        {"a byte order mark", "\xEF\xBB\xBF" + valid, "Line 1"},
        {"only blank lines", "\n\n", "The layout holds no section"},
    };
    for (const Case &test : cases) {
        try {
            layout_storage::restore(m_engine, test.text, viewName, LayoutStorageOptions::all());
            // Reached when restore did not throw. An exception of another type is not caught below
            // and fails the whole test.
            ADD_FAILURE() << test.what << ": accepted";
        } catch (const LayoutError &error) {
            // rfind with position 0 can match just at the start: it gives 0 when the error begins
            // with the message and npos otherwise.
            EXPECT_EQ(std::string(error.what()).rfind(test.message, 0), 0u)
                << test.what << ": " << error.what();
        }
        // The engine is shared by the cases, so a change that slipped through would also spoil the
        // comparisons of the following ones.
        EXPECT_EQ(m_engine.layoutState(), before) << test.what;
        EXPECT_EQ(m_engine.filteredRows(), rowsBefore) << test.what;
    }
}

// A layout cut anywhere short of its end is never taken for a layout.
TEST_F(LayoutStorage, EveryTruncationIsRejected) {
    arrangeSaved();
    const std::string valid
        = layout_storage::write(m_engine.layoutState(), viewName, LayoutStorageOptions::all());
    // Shows that the uncut text is readable; if it were not, the loop would pass without saying
    // anything about truncation.
    ASSERT_NO_THROW(layout_storage::read(valid, viewName, LayoutStorageOptions::all()));
    // Starts at 1 because length 0 is the empty text, which is accepted as no layout, and stops
    // one byte short of the full text, which is valid.
    for (std::size_t length = 1; length < valid.size(); ++length)
        EXPECT_THROW(
            layout_storage::read(valid.substr(0, length), viewName, LayoutStorageOptions::all()),
            LayoutError)
            << "cut at " << length << ":\n"
            << valid.substr(0, length);
}

// A layout of `count` columns, each a sort key (named in capitals: fields compare without
// regard to case) and a group level.
GridLayoutState manyKeys(int count) {
    GridLayoutState state;
    // Index 0 gives a hidden column câmp0, a descending sort key CÂMP0 and a group level câmp0;
    // index 1 gives a visible column and an ascending key. The â makes the comparison without case
    // reach beyond ASCII.
    for (int index = 0; index < count; ++index) {
        const QString field = QStringLiteral("câmp%1").arg(index);
        state.columns.push_back({field, {}, 60, index % 7 != 0});
        state.sortKeys.push_back({field.toUpper(), index % 2 == 0});
        state.groupFields.push_back(field);
    }
    return state;
}

// A row of the shared layout table may have been forged; one far larger than any real layout
// is refused before anything is parsed or built, and the view stays as it was.
TEST_F(LayoutStorage, ALayoutOverTheSizeLimitIsRefused) {
    arrangeSaved();
    const GridLayoutState before = m_engine.layoutState();
    GridLayoutState longCaption;
    // One ASCII letter takes one byte, so the 300,000 letters exceed the limit of 262,144 bytes on
    // their own.
    longCaption.columns = {{"conts", QString(300'000, u'x'), 60, true}};
    // Two ways to be too large: many small sections and a single huge value. write does not apply
    // the limit, so it can produce both texts.
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"thousands of sort keys and group levels",
         layout_storage::write(manyKeys(2000), viewName, LayoutStorageOptions::all())},
        {"one long caption", layout_storage::write(longCaption, viewName, {})},
    };
    for (const auto &test : cases) {
        ASSERT_GT(test.text.size(), 256u * 1024) << test.what;
        try {
            layout_storage::restore(m_engine, test.text, viewName, LayoutStorageOptions::all());
            ADD_FAILURE() << test.what << ": accepted";
        } catch (const LayoutError &error) {
            // The whole message is compared, with the exact size in it, which shows that the size
            // check refused the text and not a later complaint about its content.
            EXPECT_EQ(std::string(error.what()),
                      "The layout is " + std::to_string(test.text.size())
                          + " bytes long, more than the 262144 bytes a layout may have")
                << test.what;
        }
        EXPECT_EQ(m_engine.layoutState(), before) << test.what;

        writeFile(file("grid.ini"), test.text);
        EXPECT_THROW(layout_storage::restoreFromFile(m_engine, file("grid.ini"), viewName,
                                                     LayoutStorageOptions::all()),
                     LayoutError)
            << test.what;
        EXPECT_EQ(m_engine.layoutState(), before) << test.what;
    }

    // Nor is such a layout stored, as it could not be restored.
    m_engine.applyLayoutState(longCaption);
    EXPECT_THROW(layout_storage::storeToFile(m_engine, file("too-large.ini"), viewName, {}),
                 LayoutError);
    // The refusal must come before a file is created under the target name.
    EXPECT_FALSE(QFile::exists(file("too-large.ini")));
}

// The limit is a size a layout may have, not one it must stay under.
TEST_F(LayoutStorage, ALayoutOfExactlyTheLimitComesBackAndOneByteMoreIsRefused) {
    constexpr std::size_t limit = std::size_t(256) * 1024;
    const auto withCaption = [](std::size_t length) {
        GridLayoutState state;
        state.columns = {{"conts", QString(qsizetype(length), u'x'), 60, true}};
        return state;
    };
    // The size of everything but the caption. Each x adds one byte, so a frame of 200 bytes, say,
    // would leave 261,944 letters to reach 262,144 exactly.
    const std::size_t frame = layout_storage::write(withCaption(0), viewName, {}).size();
    const GridLayoutState exact = withCaption(limit - frame);
    m_engine.applyLayoutState(exact);
    layout_storage::storeToFile(m_engine, file("grid.ini"), viewName, {});
    // Without this check a text a few bytes shorter would also come back, and the limit itself
    // would go untested.
    ASSERT_EQ(QFileInfo(file("grid.ini")).size(), qint64(limit));
    m_engine.createDefaultColumns();
    layout_storage::restoreFromFile(m_engine, file("grid.ini"), viewName, {});
    EXPECT_EQ(m_engine.layoutState().columns, exact.columns);

    const GridLayoutState over = withCaption(limit - frame + 1);
    const std::string overText = layout_storage::write(over, viewName, {});
    // Pins the excess to a single byte, so that the refusals below mark the exact boundary for
    // reading and for storing.
    ASSERT_EQ(overText.size(), limit + 1);
    EXPECT_THROW(layout_storage::read(overText, viewName, {}), LayoutError);
    m_engine.applyLayoutState(over);
    EXPECT_THROW(layout_storage::storeToFile(m_engine, file("over.ini"), viewName, {}),
                 LayoutError);
}

TEST_F(LayoutStorage, ALargeLayoutWithinTheLimitComesBackWhole) {
    const GridLayoutState state = manyKeys(1000);
    const std::string text = layout_storage::write(state, viewName, LayoutStorageOptions::all());
    // Half the keys of the oversized case above; the check keeps a size refusal from being
    // mistaken for a loss of content.
    ASSERT_LT(text.size(), 256u * 1024);
    layout_storage::restore(m_engine, text, viewName, LayoutStorageOptions::all());

    const GridLayoutState restored = m_engine.layoutState();
    EXPECT_EQ(restored.columns, state.columns);
    EXPECT_EQ(restored.groupFields, state.groupFields);
    // The loop indexes both lists by the length of the second, so unequal lengths have to end the
    // test here.
    ASSERT_EQ(restored.sortKeys.size(), state.sortKeys.size());
    for (std::size_t index = 0; index < state.sortKeys.size(); ++index) {
        // The keys were stored in capitals and may come back in the column's spelling, so the
        // restored name is raised to capitals before comparing.
        EXPECT_EQ(restored.sortKeys[index].field.toUpper(), state.sortKeys[index].field);
        EXPECT_EQ(restored.sortKeys[index].descending, state.sortKeys[index].descending);
    }
}

TEST_F(LayoutStorage, EveryPartOfTheStateComesBack) {
    GridLayoutState state;
    // Ninety columns take the section numbers to two digits, where sorting by name would put
    // Column10 before Column2. Widths run from 50 to 139 and captions differ, so swapped columns
    // are noticed.
    for (int index = 0; index < 90; ++index)
        state.columns.push_back({QStringLiteral("camp%1").arg(index),
                                 QStringLiteral("Câmp %1").arg(index), 50 + index, index % 3 != 0});
    state.sortKeys = {{"camp5", true}, {"camp7", false}};
    state.groupFields = {"camp1", "camp2"};
    state.filters = {{"camp3", ">= 10"}};
    // A condition that is present but switched off: both facts have to come back, not just the
    // filter's text.
    state.filterActive = false;
    // Here the average stands under camp4 but is taken of camp8, so column and field cannot be
    // mixed up unnoticed.
    state.footerSummaries = {{SummaryKind::Average, "camp4", "camp8", "0.0"}};
    state.groupSummaries
        = {{SummaryKind::Count, "camp4", {}, {}}, {SummaryKind::None, "camp9", {}, {}}};
    // Goes from state to text and back without the engine, so that the comparison covers the
    // format alone and not what a view makes of the state.
    const auto read
        = layout_storage::read(layout_storage::write(state, viewName, LayoutStorageOptions::all()),
                               viewName, LayoutStorageOptions::all());
    // read returns an empty result when there is no layout, so it is checked before being
    // dereferenced.
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->hasFilter);
    EXPECT_TRUE(read->hasSummary);
    EXPECT_EQ(read->state, state);
}

} // namespace
