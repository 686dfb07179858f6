/*
 * Exercises the grid layout dialog against a real grid_style table: widgets are driven with mouse
 * and key events, and the outcome is read back through SQL, the grid engine and the grid.ini file.
 * One fixture supplies two grids over the same postings, the dialog, and helpers that plant rows
 * and read them back. A layout travels from a grid's engine to grid.ini and the row's
 * grid_style_bytea on saving, and back through the same file on restoring. Tests select a list
 * line first, because saving, restoring and deleting act on the dataset's current row. Operator
 * "ana" is the one logged in, so rows with another emitent, or none, are foreign.
 */
#include "LayoutsFixture.h"

#include <dataset/MemoryTable.h>
#include <db/Connection.h>
#include <db/Query.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/LayoutError.h>
#include <grid/io/LayoutStorage.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/common/u_frmGridStyle.h>
#include <reports/core/SavedGridLayout.h>
#include <widgets/Navigator.h>

#include "ui_u_frmGridStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using toolkit::ColumnType;
using toolkit::MemoryTable;
using toolkit::Navigator;
using toolkit::grid::GridEngine;
using toolkit::grid::GridTableView;
using toolkit::grid::SummaryKind;

namespace {

// Both keys go into grid_name of the same table. Rows under the second one show whether a list, a
// save or a lookup strays outside its own key.
const QString key = QStringLiteral("JYR AnalizaContabilaDetaliata");
const QString otherKey = QStringLiteral("JYR AnalizaRegJurnal");
// Compared for equality with the messages the dialog shows, so a change of wording there must be
// repeated here to the letter.
const char *const modifyRefused = "Nu puteti modifica o inregistare creata de alt emitent!";
const char *const deleteRefused = "Nu puteti sterge o inregistare creata de alt emitent!";

// An analysis grid of a few postings, and the one layout dialog of the run.
class GridStyleDialogTest : public LayoutsFixture {
protected:
    // Values in each loaded row follow the order in which the fields were added: conts,
    // explicatie, valoare_lei. Two rows share account 401, so grouping by conts has a group with
    // more than one line.
    GridStyleDialogTest() {
        postings.addField("conts", ColumnType::Text);
        postings.addField("explicatie", ColumnType::Text);
        postings.addField("valoare_lei", ColumnType::Double);
        postings.load({
            {QString("401"), QString("Plata furnizor"), 100.0},
            {QString("401"), QString("Factura"), 250.5},
            {QString("411"), QString("Incasare"), 75.25},
            {QString("5121"), QString("Plata banca"), -20.0},
        });
        // Both views carry the same object name, which is also the view name the tests hand to
        // layout_storage when they write or read a layout themselves. A layout under a different
        // view name is refused.
        for (GridTableView *grid : {&analysisGrid, &otherGrid}) {
            grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
            grid->setDataSource(&postings);
        }
        dialog = std::make_unique<TfrmGridStyle>();
    }
    // Runs before the members are destroyed. The dialog goes first because it keeps a pointer to
    // the last grid it was shown for, and the views then let go of postings while it still exists.
    ~GridStyleDialogTest() override {
        dialog.reset();
        analysisGrid.setDataSource(nullptr);
        otherGrid.setDataSource(nullptr);
    }

    GridEngine &engine() { return analysisGrid.engine(); }
    GridTableView &list() { return *dialog->ui().cxGrid1->tableView(); }
    // Turns a field name into the engine's column index and that into the position among the
    // visible columns, which is the column number the list's model expects. Tests so need no fixed
    // column positions.
    int listColumn(const char *field) {
        return list().engine().visibleColumnOf(
            list().engine().columnIndex(QString::fromLatin1(field)));
    }
    void open() { open(analysisGrid, key); }
    // showFor gets the grid to save from or restore into and the key whose rows to list. Pending
    // events are handled before returning, so the test then works on a dialog that has caught up
    // with them.
    void open(GridTableView &grid, const QString &gridKey) {
        dialog->showFor(grid, gridKey);
        QApplication::processEvents();
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void navigatorClick(Navigator::Button button) { click(list().navigator()->button(button)); }
    // Types into the style_name cell of the current line, as the cell's editor hands it over.
    void typeName(const QString &name) {
        // The row comes from the table's current index, so a caller must have selected a line or
        // pressed Insert before. The value is set in the model but not posted; saving, leaving the
        // line or post() does that. A failed ASSERT here ends this helper, not the calling test.
        const QModelIndex cell
            = list().model().index(list().table()->currentIndex().row(), listColumn("style_name"));
        ASSERT_TRUE(list().model().setData(cell, name));
    }
    // The names the list shows, in its order.
    QStringList listedNames() {
        // Walks the rows that pass the list's filter. Tests use a name's position in this result
        // as the row for model().index(), which fits because the list is not grouped.
        QStringList names;
        const GridEngine &listEngine = list().engine();
        const int column = listEngine.columnIndex(QStringLiteral("style_name"));
        for (const std::uint32_t row : listEngine.filteredRows())
            names << listEngine.cellText(row, column);
        return names;
    }

    // A layout row written by someone else's program; its id.
    std::string insertRow(const QString &name, const char *emitent, const char *discontinued,
                          const QByteArray &bytes = "x", const QString &gridKey = key) {
        // A null emitent becomes SQL null, while discontinued is pasted in as raw SQL, so "true",
        // "false" and "null" all work. The bytes travel as hex, which lets a test store zero bytes
        // or broken text unharmed.
        return database.scalar(
            "insert into grid_style (grid_name, style_name, data_creare, emitent, discontinued, "
            "grid_style_bytea) values ("
            + literal(gridKey) + ", " + literal(name) + ", current_date, "
            + (emitent ? literal(emitent) : "null") + ", " + discontinued + ", decode('"
            + bytes.toHex().toStdString() + "', 'hex')) returning id_grid_style");
    }
    // Gives one comparable line, such as "al meu|ana|f|" and the bytes in hex. concat_ws leaves
    // nulls out altogether, so a row without emitent has one part fewer, and a deleted row reads
    // as an empty string.
    std::string row(const std::string &id) {
        return database.scalar("select concat_ws('|', style_name, emitent, discontinued, "
                               "encode(grid_style_bytea, 'hex')) from grid_style "
                               "where id_grid_style = "
                               + id);
    }
    std::string count() { return database.scalar("select count(*) from grid_style"); }
    // A missing file and an empty one both give an empty array. A test that must tell them apart
    // asks QFile::exists instead.
    QByteArray layoutFileBytes() {
        QFile file(documents() + "/grid.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The arrangement that a saved layout must bring back.
    void arrange() {
        // The batch lives until the function returns and so spans all three changes. The filter
        // keeps "Plata furnizor" and "Plata banca", whose footer sum is 100 + (-20) = 80.
        const GridEngine::UpdateBatch batch(engine());
        engine().groupBy(engine().columnIndex("conts"));
        engine().setFilterText(engine().columnIndex("explicatie"), "plata");
        engine().setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, {}}});
    }

    // Declared ahead of the views that read from it, so it is also destroyed after them.
    MemoryTable postings;
    GridTableView analysisGrid;
    GridTableView otherGrid;
    std::unique_ptr<TfrmGridStyle> dialog;
};

// The rows go in as zeta, then alfa, and come out the other way round: the list is sorted by name.
// The third row belongs to the other key and must not show up.
TEST_F(GridStyleDialogTest, ShowsTheListOfItsKeyWithTheDesignedColumnsAndNavigator) {
    insertRow("zeta", "ana", "false");
    insertRow("alfa", "ion", "false");
    insertRow("in alt grid", "ana", "false", "x", otherKey);
    open();
    EXPECT_EQ(dialog->windowTitle(), "frmGridStyle");
    EXPECT_EQ(dialog->ui().cxLabel1->text(), key);
    EXPECT_EQ(listedNames(), QStringList({"alfa", "zeta"}));
    QStringList headers;
    for (const int column : list().engine().visibleColumns())
        headers << list().engine().column(column).headerText();
    // The field behind the "inactiv" header is discontinued. The engine finds columns by field
    // name, so the checks below use that and not the header.
    EXPECT_EQ(headers, QStringList({"style_name", "data_creare", "emitent", "inactiv"}));
    const GridEngine &listEngine = list().engine();
    EXPECT_TRUE(listEngine.column(listEngine.columnIndex("style_name")).editable);
    EXPECT_FALSE(listEngine.column(listEngine.columnIndex("emitent")).editable);
    EXPECT_TRUE(listEngine.column(listEngine.columnIndex("discontinued")).editable);
    // With no Post button on show, a row is posted by leaving its line or by the save button.
    EXPECT_FALSE(list().navigator()->isButtonVisible(Navigator::Button::Post));
    EXPECT_FALSE(list().isGroupByBoxVisible());
    EXPECT_FALSE(list().isFilterBoxVisible());
}

// The grid is arranged before the row is inserted, and the layout is taken at the moment of
// saving. The same bytes must end up in the file and in the row.
TEST_F(GridStyleDialogTest, SavingANewRowStoresTheLayoutWithKeyDayAndOperator) {
    open();
    arrange();
    navigatorClick(Navigator::Button::Insert);
    typeName("Pe conturi, platile");
    click(dialog->ui().btnSaveStyle);
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    // Browse shows that the new row was posted; after a refused post the dataset would still be in
    // an editing state.
    EXPECT_EQ(dialog->ds_style.state(), toolkit::DataSource::State::Browse);
    // An override cursor left behind would cover the whole application, so every path through save
    // and restore has to take its own away again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QByteArray file = layoutFileBytes();
    ASSERT_FALSE(file.isEmpty());
    // PostgreSQL writes booleans as t and f here. The expected tail reads: created today (t),
    // operator ana, not discontinued (f), grid_style_string a single blank (t), then the file's
    // bytes in hex.
    EXPECT_EQ(database.scalar("select concat_ws('|', grid_name, style_name, "
                              "data_creare = current_date, emitent, discontinued, "
                              "grid_style_string = ' ', encode(grid_style_bytea, 'hex')) "
                              "from grid_style"),
              key.toStdString() + "|Pe conturi, platile|t|ana|f|t|" + file.toHex().toStdString());
    EXPECT_EQ(listedNames(), QStringList({"Pe conturi, platile"}));

    // Saving on an empty list starts a row of its own, without a name.
    open(otherGrid, otherKey);
    click(dialog->ui().btnSaveStyle);
    // Without coalesce, concat_ws would drop the null name and give just "ana", hiding whether the
    // name was really null.
    EXPECT_EQ(database.scalar("select concat_ws('|', coalesce(style_name, '-'), emitent) "
                              "from grid_style where grid_name = "
                              + literal(otherKey)),
              "-|ana");
}

TEST_F(GridStyleDialogTest, RestoreBringsBackGroupingFilterAndFooterSum) {
    open();
    arrange();
    // Taken before the save, so the later comparison is against the arrangement itself and not
    // against something read back from the stored bytes.
    const toolkit::grid::GridLayoutState saved = engine().layoutState();
    navigatorClick(Navigator::Button::Insert);
    typeName("aranjat");
    click(dialog->ui().btnSaveStyle);
    ASSERT_TRUE(dialogs->errors.isEmpty());

    // Another arrangement, another column; then the stored row, read anew from the server.
    engine().ungroup(engine().columnIndex("conts"));
    engine().clearFilter();
    engine().setFooterSummaries({});
    toolkit::grid::GridColumn extra;
    extra.field = QStringLiteral("extra");
    engine().addColumn(extra);
    engine().removeColumn(engine().columnIndex("valoare_lei"));
    // With the old file gone, the layout can come from the stored row alone, and the file found at
    // the end must have been written by the restore.
    QFile::remove(documents() + "/grid.ini");
    dialog->close();
    open();
    click(dialog->ui().btnRestaurareStyle);
    ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(engine().layoutState(), saved);
    EXPECT_EQ(engine().groupColumns(), std::vector<int>{engine().columnIndex("conts")});
    EXPECT_EQ(engine().filterText(engine().columnIndex("explicatie")), "plata");
    EXPECT_EQ(engine().columnIndex("extra"), -1);       // removed, and
    EXPECT_NE(engine().columnIndex("valoare_lei"), -1); // created again
    ASSERT_EQ(engine().footerSummaries().size(), 1U);
    // The sum is computed from the postings again, so it also proves that valoare_lei was created
    // anew with its link to the data and that the filter applies: 100 - 20 = 80.
    EXPECT_DOUBLE_EQ(engine().footerValue(0).value_or(0), 80.0); // the two payments
    EXPECT_FALSE(layoutFileBytes().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GridStyleDialogTest, BadStoredBytesAreRefusedAndTheGridStaysAsItWas) {
    // A valid layout of this very view, from which the damaged cases are made: one cut in half,
    // one whole but written under the view name "v2".
    const std::string layout = toolkit::grid::layout_storage::write(
        engine().layoutState(), "cxGrid1DBTableView1", toolkit::grid::LayoutStorageOptions::all());
    struct Case {
        const char *name;
        QByteArray bytes;
        bool refused;
    };
    // The length 26 is passed along with the garbage: two raw bytes, 20 characters of text, a
    // newline and three brackets. Empty bytes are not an error; restoring them simply changes
    // nothing.
    const Case cases[] = {
        {"garbage", QByteArray("\x01\xff not a layout at all\n[[[", 26), true},
        {"truncated", QByteArray::fromStdString(layout.substr(0, layout.size() / 2)), true},
        {"other view", QByteArray::fromStdString(layout).replace("cxGrid1DBTableView1", "v2"),
         true},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases)
        insertRow(c.name, "ana", "false", c.bytes);
    // insertRow stores bytes in every case, so a null layout needs an update afterwards. Here
    // 'null' is the row's name, not the SQL value.
    insertRow("null", "ana", "false");
    database.execute("update grid_style set grid_style_bytea = null where style_name = 'null'");

    open();
    arrange();
    const toolkit::grid::GridLayoutState before = engine().layoutState();
    // Picks the row by name and checks that the dataset followed the list's current line, since
    // restore works on the dataset's row. The ASSERTs leave just this lambda, so the loop goes on
    // to its own checks.
    auto restore = [&](const QString &name) {
        dialogs->errors.clear();
        const int line = int(listedNames().indexOf(name));
        ASSERT_GE(line, 0) << name.toStdString();
        list().table()->setCurrentIndex(list().model().index(line, 0));
        ASSERT_EQ(dialog->ds_style.fieldValue("style_name").toString(), name);
        click(dialog->ui().btnRestaurareStyle);
    };
    for (const Case &c : cases) {
        restore(c.name);
        EXPECT_EQ(dialogs->errors.size(), c.refused ? 1 : 0) << c.name;
        EXPECT_EQ(engine().layoutState(), before) << c.name;
        // Holds for the refused layouts too: the bytes reach grid.ini before they are parsed, and
        // a refusal does not take the file away. For the empty case it cannot tell an empty file
        // from none.
        EXPECT_EQ(layoutFileBytes(), c.bytes) << c.name; // written as stored
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
    // A null layout behaves like an empty one: no message and no change to the grid.
    restore("null");
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_EQ(engine().layoutState(), before);
}

// A layout of exactly the allowed size comes back, from the dialog and from the command line's
// lookup; one byte more is refused from the size the server tells, before the bytes are fetched,
// and neither the layout file nor the grid changes.
TEST_F(GridStyleDialogTest, ALayoutOfTheSizeLimitIsRestoredAndALargerOneRefused) {
    namespace layout_storage = toolkit::grid::layout_storage;
    // Builds a valid layout of exactly the wanted size. It is written once with an empty caption
    // to measure everything else, then the first column's caption is filled with one-byte
    // characters. If the frame took 2000 bytes, 262144 - 2000 = 260144 of them would be needed.
    // The size must not be below the frame, as the subtraction is unsigned.
    const auto layoutOfSize = [&](std::size_t size) {
        toolkit::grid::GridLayoutState state = engine().layoutState();
        state.columns.front().caption.clear();
        const std::size_t frame = layout_storage::write(state, "cxGrid1DBTableView1", {}).size();
        state.columns.front().caption = QString(qsizetype(size - frame), u'x');
        const std::string text = layout_storage::write(state, "cxGrid1DBTableView1", {});
        EXPECT_EQ(text.size(), size);
        return QByteArray::fromStdString(text);
    };
    const QByteArray exact = layoutOfSize(layout_storage::maximumSize);
    const QByteArray over = layoutOfSize(layout_storage::maximumSize + 1);
    insertRow("exact", "ana", "false", exact);
    insertRow("over", "ana", "false", over);

    // The lookup gives back an optional; comparing it with the bytes fails both for a wrong layout
    // and for none.
    EXPECT_EQ(reports::savedGridLayout(module().pgConn, key, "exact"), exact);
    // The failure inside the try block matters: without it, a lookup that returned the oversized
    // layout would pass unnoticed.
    try {
        reports::savedGridLayout(module().pgConn, key, "over");
        ADD_FAILURE() << "a layout over the limit was fetched";
    } catch (const toolkit::grid::LayoutError &error) {
        EXPECT_STREQ(error.what(),
                     "The layout is 262145 bytes long, more than the 262144 bytes a layout may "
                     "have");
    }

    open();
    const auto select = [&](const QString &name) {
        const int line = int(listedNames().indexOf(name));
        ASSERT_GE(line, 0) << name.toStdString();
        list().table()->setCurrentIndex(list().model().index(line, 0));
    };
    // The list holds none of the bytes.
    for (const char *name : {"exact", "over"}) {
        select(name);
        EXPECT_TRUE(dialog->ds_style.fieldValue("grid_style_bytea").isNull()) << name;
    }
    const toolkit::grid::GridLayoutState before = engine().layoutState();
    // The oversized row comes first, while no grid.ini exists yet. After the exact one had been
    // restored, the file would be there and its absence could prove nothing.
    select("over");
    click(dialog->ui().btnRestaurareStyle);
    // The dialog shows the exception's text with a full stop added, which is why this string
    // differs from the one compared above.
    EXPECT_EQ(dialogs->errors,
              QStringList("The layout is 262145 bytes long, more than the 262144 bytes a layout "
                          "may have."));
    EXPECT_EQ(engine().layoutState(), before);
    EXPECT_FALSE(QFile::exists(documents() + "/grid.ini"));

    dialogs->errors.clear();
    select("exact");
    click(dialog->ui().btnRestaurareStyle);
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    // The layout was written with default options, so it is read with the same ones, and the
    // comparison is limited to the columns, where the long caption sits.
    const auto stored = layout_storage::read(exact.toStdString(), "cxGrid1DBTableView1", {});
    ASSERT_TRUE(stored);
    EXPECT_EQ(engine().layoutState().columns, stored->state.columns);
    EXPECT_EQ(layoutFileBytes(), exact);
}

// Runs the three ways of changing a row, the save button, an edit in the list and the Delete
// button, against a row of operator "ion" and one with no operator. The row is compared as a whole
// after each attempt.
TEST_F(GridStyleDialogTest, AnotherOperatorsRowIsNeitherSavedNorEditedNorDeleted) {
    struct Case {
        const char *name;
        const char *emitent;
    };
    const Case cases[] = {{"al lui ion", "ion"}, {"fara emitent", nullptr}};
    for (const Case &c : cases) {
        const std::string id = insertRow(c.name, c.emitent, "false", "stored");
        const std::string stored = row(id);
        insertRow("zz al meu", "ana", "false"); // a row to move to
        open();
        ASSERT_EQ(listedNames(), QStringList({c.name, "zz al meu"}));
        list().table()->setCurrentIndex(list().model().index(0, listColumn("style_name")));
        dialogs->errors.clear();

        // "Salveaza": refused; the row stays in edit mode with the new values until cancelled.
        click(dialog->ui().btnSaveStyle);
        EXPECT_EQ(dialogs->errors, QStringList({modifyRefused})) << c.name;
        // The refusal comes when the row is posted, after the save has put it in edit mode. Unless
        // cancelled, the pending values would be carried into the next step.
        EXPECT_EQ(dialog->ds_style.state(), toolkit::DataSource::State::Edit);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(row(id), stored) << c.name;
        dialog->ds_style.cancel();

        // An edit in the grid, posted when the row is left: refused, the focus stays.
        dialogs->errors.clear();
        typeName("schimbat");
        // Moving down makes the list post the edited row first. As that is refused, the move does
        // not take place and the dataset stays on row 0.
        QTest::keyClick(list().table(), Qt::Key_Down);
        EXPECT_EQ(dialogs->errors, QStringList({modifyRefused})) << c.name;
        EXPECT_EQ(dialog->ds_style.currentRow(), 0);
        EXPECT_EQ(row(id), stored) << c.name;
        dialog->ds_style.cancel();

        dialogs->errors.clear();
        navigatorClick(Navigator::Button::Delete);
        EXPECT_EQ(dialogs->errors, QStringList({deleteRefused})) << c.name;
        EXPECT_EQ(row(id), stored) << c.name;
        // Emptied for the next case, which expects exactly two names in the list.
        database.execute("delete from grid_style");
        dialog->close();
    }
}

TEST_F(GridStyleDialogTest, TheOwnersEditAndDeleteReachExactlyTheRowOnScreen) {
    // Two rows alike in every column the list shows.
    const std::string first = insertRow("lunar", "ana", "false", "one");
    const std::string second = insertRow("lunar", "ana", "false", "two");
    open();
    ASSERT_EQ(listedNames(), QStringList({"lunar", "lunar"}));
    list().table()->setCurrentIndex(list().model().index(1, listColumn("style_name")));
    const QByteArray shownBytes = dialog->storedLayout();
    typeName("lunar nou");
    QTest::keyClick(list().table(), Qt::Key_Up); // leaving the row posts it
    EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    const std::string changed = shownBytes == "one" ? first : second;
    const std::string untouched = shownBytes == "one" ? second : first;
    EXPECT_EQ(database.scalar("select style_name from grid_style where id_grid_style = " + changed),
              "lunar nou");
    EXPECT_EQ(
        database.scalar("select style_name from grid_style where id_grid_style = " + untouched),
        "lunar");

    list().table()->setCurrentIndex(list().model().index(1, 0));
    // Renaming may have moved the lines, so the name about to go is read from the dataset rather
    // than assumed. The two names differ by now, which lets the last check tell which row
    // remained.
    const QString deletedName = dialog->ds_style.fieldValue("style_name").toString();
    navigatorClick(Navigator::Button::Delete);
    EXPECT_TRUE(dialogs->errors.isEmpty());
    EXPECT_EQ(count(), "1");
    EXPECT_NE(database.scalar("select style_name from grid_style"), deletedName.toStdString());
}

TEST_F(GridStyleDialogTest, LayoutNamesAreStoredAsTypedOrRefusedByTheServer) {
    // Covers quotes, text that would end an SQL literal, placeholder signs, a backslash, letters
    // outside ASCII, and a name of exactly 50 characters, the longest the column takes.
    const QString names[] = {
        QStringLiteral("O'Brien \"citat\""), QStringLiteral("x'); delete from grid_style; --"),
        QStringLiteral(":pGrid $1 \\ %"),    QStringLiteral("ăîșțâ ĂÎȘȚÂ"),
        QString(50, QLatin1Char('n')),
    };
    // A bystander that must survive: with the five names saved below, the count has to be 1 + 5 =
    // 6. It would be lower if a name ran as SQL.
    insertRow("martor", "ion", "false");
    open();
    for (const QString &name : names) {
        navigatorClick(Navigator::Button::Insert);
        typeName(name);
        click(dialog->ui().btnSaveStyle);
        EXPECT_TRUE(dialogs->errors.isEmpty()) << name.toStdString();
        EXPECT_EQ(
            database.scalar("select count(*) from grid_style where style_name = " + literal(name)),
            "1")
            << name.toStdString();
    }
    EXPECT_EQ(count(), "6");

    // One character too many: the server's own refusal, nothing stored.
    navigatorClick(Navigator::Button::Insert);
    // 51 characters pass through the dialog uncut, since the message checked below is the server's
    // own. Silent shortening would store a seventh row.
    typeName(QString(51, QLatin1Char('n')));
    click(dialog->ui().btnSaveStyle);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors.front().contains("character varying(50)"))
        << dialogs->errors.front().toStdString();
    EXPECT_EQ(count(), "6");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GridStyleDialogTest, ALayoutFileThatCannotBeWrittenPostsNothing) {
    const std::string id = insertRow("al meu", "ana", "false", "stored");
    // A folder where the file should go: no user, the superuser neither, can create it.
    ASSERT_TRUE(QDir(documents()).mkdir("grid.ini"));
    open();
    // Saving writes the file before it touches the row. The write fails, so the dataset is still
    // in Browse, unlike after a refused post, which leaves it in Edit.
    click(dialog->ui().btnSaveStyle);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_TRUE(dialogs->errors.front().contains("grid.ini"))
        << dialogs->errors.front().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog->ds_style.state(), toolkit::DataSource::State::Browse);
    EXPECT_EQ(row(id), "al meu|ana|f|" + QByteArray("stored").toHex().toStdString());

    // Restoring cannot write the file either: the grid stays as it was.
    arrange();
    // Restoring goes through the same file and stops at the same point, before the grid is
    // touched. The grid is arranged first so that a reset to its plain state would be noticed too.
    const toolkit::grid::GridLayoutState before = engine().layoutState();
    dialogs->errors.clear();
    click(dialog->ui().btnRestaurareStyle);
    EXPECT_EQ(dialogs->errors.size(), 1);
    EXPECT_EQ(engine().layoutState(), before);
}

TEST_F(GridStyleDialogTest, TheFilterRadioGroupListsActiveInactiveOrEveryRow) {
    insertRow("activ", "ana", "false");
    insertRow("inactiv", "ion", "true");
    // A null discontinued is neither true nor false in SQL, so this row shows up under "toate" and
    // in neither of the narrower lists.
    insertRow("nehotarat", "ana", "null");
    open();
    EXPECT_TRUE(dialog->ui().cxRadioGroup1Item2->isChecked()); // "toate" from the start
    EXPECT_EQ(dialog->ui().cxRadioGroup1->title(), " Filtru ");
    struct Case {
        QRadioButton *item;
        QStringList names;
    };
    // The last case goes back to the active rows. That tests narrowing from the full list, and
    // leaves a choice other than the starting one for the reopening below.
    const Case cases[] = {
        {dialog->ui().cxRadioGroup1Item0, {"activ"}},
        {dialog->ui().cxRadioGroup1Item1, {"inactiv"}},
        {dialog->ui().cxRadioGroup1Item2, {"activ", "inactiv", "nehotarat"}},
        {dialog->ui().cxRadioGroup1Item0, {"activ"}},
    };
    for (const Case &c : cases) {
        click(c.item);
        EXPECT_EQ(listedNames(), c.names) << c.item->text().toStdString();
    }
    // The choice stays when the dialog is shown again.
    dialog->close();
    open();
    EXPECT_TRUE(dialog->ui().cxRadioGroup1Item0->isChecked());
    EXPECT_EQ(listedNames(), QStringList({"activ"}));
}

TEST_F(GridStyleDialogTest, ANewRowGetsTheKeyTodayAndTheOperator) {
    open();
    // The key, day and operator are filled in as soon as the row is inserted, before anything is
    // typed or posted.
    navigatorClick(Navigator::Button::Insert);
    EXPECT_EQ(dialog->ds_style.state(), toolkit::DataSource::State::Insert);
    EXPECT_EQ(dialog->ds_style.fieldValue("grid_name").toString(), key);
    EXPECT_EQ(dialog->ds_style.fieldValue("data_creare").toDate(), QDate::currentDate());
    EXPECT_EQ(dialog->ds_style.fieldValue("emitent").toString(), "ana");
    // Posted by leaving it for good through the grid: the defaults of the table fill the rest.
    typeName("doar nume");
    // Posts the row directly instead of using the save button, so no layout is taken from the
    // grid. Leaving discontinued unset makes the server fill in its false, read as f.
    dialog->ds_style.post();
    EXPECT_EQ(database.scalar("select concat_ws('|', grid_name, style_name, emitent, "
                              "data_creare = current_date, discontinued) from grid_style"),
              key.toStdString() + "|doar nume|ana|t|f");
}

TEST_F(GridStyleDialogTest, TheDialogFollowsANewViewAndKeyWhileOpen) {
    insertRow("detaliat", "ana", "false");
    insertRow("jurnal", "ana", "false", "x", otherKey);
    open();
    navigatorClick(Navigator::Button::Insert); // left unposted when the other window calls
    ASSERT_TRUE(dialog->isVisible());

    // Shown again without closing first. The unposted row of the first key must be dropped, not
    // posted: the count below stays at the two planted rows.
    open(otherGrid, otherKey);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ui().cxLabel1->text(), otherKey);
    EXPECT_EQ(listedNames(), QStringList({"jurnal"}));
    EXPECT_EQ(dialog->v_grid, &otherGrid);
    EXPECT_EQ(count(), "2");

    // Saving now stores the other grid's layout under the other key, and only there.
    otherGrid.engine().groupBy(otherGrid.engine().columnIndex("explicatie"));
    click(dialog->ui().btnSaveStyle);
    ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    const std::string stored = database.scalar(
        "select encode(grid_style_bytea, 'hex') from grid_style where style_name = 'jurnal'");
    EXPECT_EQ(stored, layoutFileBytes().toHex().toStdString());
    EXPECT_EQ(
        database.scalar("select encode(grid_style_bytea, 'hex') from grid_style where style_name = "
                        "'detaliat'"),
        QByteArray("x").toHex().toStdString());
    // The first grid was never grouped; a column here would mean that work on the other grid had
    // reached it.
    EXPECT_TRUE(engine().groupColumns().empty());
}

TEST_F(GridStyleDialogTest, ClosingDiscardsAnUnpostedRow) {
    insertRow("existent", "ana", "false");
    open();
    navigatorClick(Navigator::Button::Insert);
    typeName("nepostat");
    dialog->close();
    // Closing also closes the dataset, and the inserted row goes with it, without a question or an
    // error. Opening again loads the list from the table.
    EXPECT_FALSE(dialog->ds_style.isOpen());
    EXPECT_EQ(count(), "1");
    open();
    EXPECT_EQ(listedNames(), QStringList({"existent"}));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

// Two programs on one row: this one (operator "ana") loaded it; the other changes it in between.
TEST_F(GridStyleDialogTest, ARowChangedByAnotherProgramIsNotOverwritten) {
    // A session of its own, so its changes reach the table without the dialog's dataset knowing;
    // that one goes on showing the values it loaded.
    toolkit::db::Connection other;
    other.setServer(QString::fromStdString(database.server().host));
    other.setPort(database.server().port);
    other.setDatabase(QString::fromStdString(database.name()));
    other.setUserName("jyr");
    other.setPassword(QString::fromStdString(database.server().servicePassword));

    struct Case {
        const char *name;
        const char *otherStatement; // what the other program does after this one loaded the row
        const char *expected;       // the row afterwards, "" when gone
    };
    // In the second case the loaded copy still says "ana", so a check against it would let the
    // change through. The row is missed because the server's emitent is now "ion". The hex at the
    // end is the word "stored" as planted below, showing that the layout was not replaced.
    const Case cases[] = {
        {"deleted", "delete from grid_style where id_grid_style = $1", ""},
        {"given away", "update grid_style set emitent = 'ion' where id_grid_style = $1",
         "given away|ion|f|73746f726564"},
    };
    for (const Case &c : cases) {
        const std::string id = insertRow(c.name, "ana", "false", "stored");
        open();
        ASSERT_EQ(dialog->ds_style.fieldValue("emitent").toString(), "ana");
        other.execute(QString::fromLatin1(c.otherStatement), {QString::fromStdString(id).toInt()});

        dialogs->errors.clear();
        click(dialog->ui().btnSaveStyle);
        ASSERT_EQ(dialogs->errors.size(), 1) << c.name;
        EXPECT_TRUE(dialogs->errors.front().contains("row was not found"))
            << dialogs->errors.front().toStdString();
        EXPECT_EQ(row(id), c.expected) << c.name;
        // A non-empty expected text means the row still exists, so one row is left; the deleted
        // case leaves none. A save that quietly inserted the lost row again would be caught here.
        EXPECT_EQ(count(), c.expected[0] ? "1" : "0") << c.name;
        // Drops the edit that the failed save left pending, so that Delete starts from the row as
        // it was loaded.
        dialog->ds_style.cancel();

        dialogs->errors.clear();
        // Deleting a row that is gone or has changed hands is reported as well, with one message,
        // and the given-away row stays.
        navigatorClick(Navigator::Button::Delete);
        EXPECT_EQ(dialogs->errors.size(), 1) << c.name;
        EXPECT_EQ(row(id), c.expected) << c.name;
        database.execute("delete from grid_style");
        dialog->close();
    }
}

} // namespace

namespace {

// The lookup of the command line's --layout NAME.
TEST_F(GridStyleDialogTest, ASavedLayoutIsFoundByKeyAndNameActiveAndNewestFirst) {
    // Three rows share key and name. After the update below, the active ones are from today and
    // yesterday, so today's wins. The inactive row also bears today's date and must still lose to
    // an active one.
    insertRow("lunar", "ana", "true", "inactive, newest");
    insertRow("lunar", "ion", "false", "active, older");
    insertRow("lunar", "ana", "false", "active, newest");
    insertRow("lunar", "ana", "false", "other key", otherKey);
    insertRow("gol", "ana", "false");
    database.execute("update grid_style set data_creare = current_date - 1 "
                     "where grid_style_bytea = 'active, older'");
    database.execute("update grid_style set grid_style_bytea = null where style_name = 'gol'");
    toolkit::db::Connection &connection = module().pgConn;
    EXPECT_EQ(reports::savedGridLayout(connection, key, "lunar"), QByteArray("active, newest"));
    EXPECT_EQ(reports::savedGridLayout(connection, otherKey, "lunar"), QByteArray("other key"));
    // A row found without a layout gives an empty array, while no matching row gives nullopt;
    // callers can tell the two apart. Names match with regard to case, and quotes in them are
    // plain text.
    EXPECT_EQ(reports::savedGridLayout(connection, key, "gol"), QByteArray());
    EXPECT_EQ(reports::savedGridLayout(connection, key, "LUNAR"), std::nullopt);
    EXPECT_EQ(reports::savedGridLayout(connection, key, "x' or '1'='1"), std::nullopt);
    // All inactive: the newest day, then the row created last.
    database.execute("update grid_style set discontinued = true");
    // With all three inactive, two rows share today's date and the one inserted later is taken.
    // Moving it back two days leaves "inactive, newest" alone on the latest day, ahead of
    // yesterday's row.
    EXPECT_EQ(reports::savedGridLayout(connection, key, "lunar"), QByteArray("active, newest"));
    database.execute("update grid_style set data_creare = current_date - 2 "
                     "where grid_style_bytea = 'active, newest'");
    EXPECT_EQ(reports::savedGridLayout(connection, key, "lunar"), QByteArray("inactive, newest"));
}

// Nobody logged in: a row without an operator is still somebody else's.
TEST_F(GridStyleDialogTest, ARowWithoutOperatorIsRefusedAlsoWithNobodyLoggedIn) {
    const std::string id = insertRow("fara emitent", nullptr, "false", "stored");
    const std::string stored = row(id);
    // Cleared before the dialog opens. An empty operator and a missing emitent must not count as
    // equal, or this row would seem to be the user's own.
    module().glUser.clear();
    open();
    click(dialog->ui().btnSaveStyle);
    EXPECT_EQ(dialogs->errors, QStringList({modifyRefused}));
    dialog->ds_style.cancel();
    navigatorClick(Navigator::Button::Delete);
    // The errors were not cleared in between, so the list holds both refusals in the order they
    // came.
    EXPECT_EQ(dialogs->errors, QStringList({modifyRefused, deleteRefused}));
    EXPECT_EQ(row(id), stored);
}

} // namespace

namespace {

// A layout table whose key has another name, or that has none: the dialog reaches the row on
// screen all the same, and the command line's lookup still takes the newest of a name.
TEST_F(GridStyleDialogTest, TheRowOnScreenIsReachedWhateverTheTablesKey) {
    // The order matters: the second statement drops the column under the name that the first one
    // gave it.
    const char *const shapes[] = {
        "alter table grid_style rename column id_grid_style to cheie",
        "alter table grid_style drop column cheie", // and with it the primary key
    };
    for (const char *shape : shapes) {
        SCOPED_TRACE(shape);
        // Clears the row left by the previous shape. From here on the fixture's insertRow and
        // row() cannot be used, as both name id_grid_style; hence the separate insert and lookup
        // below.
        database.execute("delete from grid_style");
        database.execute(shape);
        // The escape format leaves plain letters as they are, so the result reads "one" or "two".
        // No matching row gives an empty string, and several would be joined by commas.
        auto bytesNamed = [this](const char *name) {
            return database.scalar("select coalesce(string_agg(encode(grid_style_bytea, 'escape'), "
                                   "',' order by 1), '') from grid_style where style_name = '"
                                   + std::string(name) + "'");
        };
        for (const char *bytes : {"one", "two"}) {
            database.execute("insert into grid_style (grid_name, style_name, data_creare, emitent, "
                             "discontinued, grid_style_bytea) values ("
                             + literal(key) + ", 'lunar', current_date, 'ana', false, '" + bytes
                             + "')");
        }
        // Both rows have the same name, day and state, so the one inserted last has to win even
        // when there is no key column to order by.
        EXPECT_EQ(reports::savedGridLayout(module().pgConn, key, "lunar"), QByteArray("two"));
        open();
        ASSERT_EQ(listedNames(), QStringList({"lunar", "lunar"}));
        list().table()->setCurrentIndex(list().model().index(1, listColumn("style_name")));
        const QByteArray shown = dialog->storedLayout();
        typeName("lunar nou");
        QTest::keyClick(list().table(), Qt::Key_Up); // leaving the row posts it
        EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
        EXPECT_EQ(bytesNamed("lunar nou"), shown.toStdString());
        EXPECT_EQ(bytesNamed("lunar"), shown == "one" ? "two" : "one");

        list().table()->setCurrentIndex(list().model().index(0, 0));
        navigatorClick(Navigator::Button::Delete);
        EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
        // One row left means that Delete took a single row, also in the table without a primary
        // key.
        EXPECT_EQ(count(), "1");
        dialog->close();
    }
}

} // namespace
