/*
 * Drives the account statement window with simulated keys and clicks on top of a test database and
 * compares what comes back with figures worked out from the rows inserted here. Most tests follow
 * one path: the fixture loads the rows and shows the window, a search types account and period and
 * clicks the button, and the result is read from the query, the grid model, the stored period row
 * and the recorded dialogs. The dialog recorder works both ways: answers for a save dialog are
 * queued before the click that opens it, and errors are read afterwards and pile up until a test
 * clears them. The expected balances depend on the inserted postings, so changing one posting
 * shifts the numbers in several tests.
 */
#include "WindowTestBase.h"

#include <reports/common/AnalysisForm.h>

#include <app/JyrStartup.h>
#include <app/JyrWindows.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridHeader.h>
#include <grid/view/GridPrintPreview.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <grid_print/PdfText.h>
#include <reports/u_frmFisaDeContAnalitica/u_frmFisaDeContAnalitica.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <unistd.h>

namespace {

// The cards of the fixture, for the period February to March 2024:
//   5311/1 (RON): opening balance 1000 DB, 1500 CR on 5 March, 200 DB on 20 March;
//   4111/A: an opening balance and no posting; 4111/B: no opening balance, 100 DB with a
//   document header, 100 CR (balance exactly 0) without one, then two postings of 30 under
//   the same document key;
//   5314/2 (EUR): 100 EUR DB at 500 lei, 100 EUR CR at 505 lei (balance 0, lei -5).
// Postings before the period go into the opening balance; after it, nowhere.
const char *const fixture = R"(
insert into tip_doc (tip_doc, den_tip_doc) values ('FACT', 'Factura'), ('CHIT', 'Chitanta');
insert into doc (data_doc, tip_doc, nr_doc, partener, emitent) values
    ('2024-03-05', 'CHIT', 'C1', 'Furnizor X SRL', 'ION'),
    ('2024-03-10', 'FACT', 'F1', 'Client B SA', 'MARIA');
insert into sold_initial (conts, conta, data_sold, sold_db, sold_cr, sold_db_lei, sold_cr_lei) values
    ('5311', '1', '2024-01-01', 1000, 0, 1000, 0),
    ('4111', 'A', '2024-01-01', 250, 0, 250, 0);
insert into reg_jurnal (data_reg_jurnal, data_doc, tip_doc, nr_doc, conts_db, conta_db, moneda_db,
                        val_mon_db, valoare_lei, conts_cr, conta_cr, moneda_cr, val_mon_cr,
                        explicatie) values
    ('2024-03-05', '2024-03-05', 'CHIT', 'C1', '401', 'X', 'RON', 1500, 1500, '5311', '1', 'RON', 1500, 'plata furnizor'),
    ('2024-03-20', '2024-03-20', 'CHIT', 'C2', '5311', '1', 'RON', 200, 200, '401', 'X', 'RON', 200, 'incasare'),
    ('2024-04-02', '2024-04-02', 'CHIT', 'C3', '5311', '1', 'RON', 999, 999, '401', 'X', 'RON', 999, 'dupa perioada'),
    ('2024-03-10', '2024-03-10', 'FACT', 'F1', '4111', 'B', 'RON', 100, 100, '401', 'X', 'RON', 100, 'factura'),
    ('2024-03-12', '2024-03-12', 'FACT', 'F2', '401', 'X', 'RON', 100, 100, '4111', 'B', 'RON', 100, 'storno'),
    ('2024-03-15', '2024-03-15', 'FACT', 'F3', '4111', 'B', 'RON', 30, 30, '401', 'X', 'RON', 30, 'prima'),
    ('2024-03-15', '2024-03-15', 'FACT', 'F3', '4111', 'B', 'RON', 30, 30, '401', 'X', 'RON', 30, 'a doua'),
    ('2024-03-02', '2024-03-02', 'CHIT', 'V1', '5314', '2', 'EUR', 100, 500, '401', 'X', 'RON', 500, 'euro intrare'),
    ('2024-03-25', '2024-03-25', 'CHIT', 'V2', '401', 'X', 'RON', 505, 505, '5314', '2', 'EUR', 100, 'euro iesire');
)";

// One line of the card as the query returns it; a null number reads as NAN.
struct Line {
    // The analytic account. One search can return several of them, and the running balance starts
    // again with each, as for 4111/A and 4111/B.
    QString conta;
    // Holds the text "Sold Initial" instead of a document number on the opening line.
    QString nrDoc;
    double valoareDb;
    double valoareCr;
    // The running balance without a sign; the side is in tipSoldFinal. A debit of 1000 followed by
    // a credit of 1500 gives 500 with "CR".
    double soldFinal;
    // The side follows the balance in the account's currency, and an exact 0 counts as "DB".
    QString tipSoldFinal;
    // The running balance in lei, also without a sign. It can differ from zero while the currency
    // balance is 0.
    double soldFinalLei;
    // Credits added up since the start of the period for this analytic account; the opening line
    // starts at 0 whatever was posted earlier.
    double rulajCr;
    QString partener;
    QString emitent;
};

// Compares a number from the query with the expected one, keeping null and 0 apart: an expected
// NAN matches a null and nothing else, and an expected 0 does not match a null. NAN needs its own
// branch because it compares unequal even to itself.
bool sameNumber(double expected, const QVariant &value) {
    if (std::isnan(expected))
        return value.isNull();
    // The null test comes first because a null QVariant converts to 0.0 and would pass for an
    // expected 0.
    return !value.isNull() && std::abs(value.toDouble() - expected) < 1e-9;
}

// GoogleTest builds a new object of this class for each test, so a sort, a filter or a date left
// in the window by one test does not reach the next.
class FisaDeContAnaliticaTest : public WindowTestBase {
protected:
    // The rows are inserted before the window exists, so it starts on a filled database. The
    // exposure check uses EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    FisaDeContAnaliticaTest() {
        m_database.execute(fixture);
        m_window = std::make_unique<TfrmFisaDeContAnalitica>();
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Destroys the window while the base class is still whole, so whatever the window does on its
    // way out still finds the database and the dialog recorder. After a test that has already
    // reset the pointer this does nothing.
    ~FisaDeContAnaliticaTest() override { m_window.reset(); }

    const reports::FormControls &ui() const { return m_window->ui(); }
    // Refers to the query inside the window, so it must not be used once m_window has been reset.
    toolkit::db::Query &card() const { return m_window->dsFisaContAnalitic; }

    // Replaces the text of an edit the way a user would. Selecting everything and pressing Delete
    // first means that an empty text clears the edit, which is how the tests remove a date left by
    // an earlier search.
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // Leaving the edit takes the typed text; Enter in the second date edit would search.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Fills in the three criteria and clicks the search button. Callers read the card straight
    // after this returns, so they count on the click having run the whole search. The dates may be
    // typed as any day of a month, because the edits move them to its limits.
    void search(const QString &account, const QString &from, const QString &to) {
        type(ui().cxButtonEdit1, account);
        type(ui().cxDateEdit1, from);
        type(ui().cxDateEdit2, to);
        QTest::mouseClick(ui().btnCauta, Qt::LeftButton);
    }

    // The reporting period rows of every session, as "first last" each.
    std::string periodRows() const {
        // The outer coalesce turns the null that string_agg gives for an empty table into "", so
        // "no row" can be compared as text. An open end shows as "-". The rows are joined without
        // a fixed order, which is enough for tests that expect at most one.
        return m_database.scalar("select coalesce(string_agg(data_incep || ' ' || "
                                 "coalesce(data_sf::text, '-'), ', '), '') "
                                 "from data_list_sesiune");
    }

    // Reads from the query's own rows, not from the grid, so a sort or filter in the grid does not
    // change which line a row number means here.
    QVariant value(qsizetype row, const char *field) const {
        return card().data().value(std::size_t(row), card().fieldIndex(field));
    }

    // Compares the whole card line by line. A wrong line count ends this method before it reads
    // past the rows, but the calling test carries on, since ASSERT returns from the current
    // function alone.
    void expectCard(const std::vector<Line> &expected) const {
        ASSERT_EQ(card().rowCount(), qsizetype(expected.size()));
        for (qsizetype row = 0; row < qsizetype(expected.size()); ++row) {
            const Line &line = expected[std::size_t(row)];
            SCOPED_TRACE("line " + std::to_string(row + 1));
            EXPECT_EQ(value(row, "conta").toString(), line.conta);
            EXPECT_EQ(value(row, "nr_doc").toString(), line.nrDoc);
            EXPECT_TRUE(sameNumber(line.valoareDb, value(row, "valoare_db")))
                << value(row, "valoare_db").toString().toStdString();
            EXPECT_TRUE(sameNumber(line.valoareCr, value(row, "valoare_cr")))
                << value(row, "valoare_cr").toString().toStdString();
            EXPECT_TRUE(sameNumber(line.soldFinal, value(row, "sold_final")))
                << value(row, "sold_final").toString().toStdString();
            EXPECT_EQ(value(row, "tip_sold_final").toString(), line.tipSoldFinal);
            EXPECT_TRUE(sameNumber(line.soldFinalLei, value(row, "sold_final_lei")))
                << value(row, "sold_final_lei").toString().toStdString();
            EXPECT_TRUE(sameNumber(line.rulajCr, value(row, "rulaj_cr_incremental")));
            EXPECT_EQ(value(row, "partener").toString(), line.partener);
            EXPECT_EQ(value(row, "emitent").toString(), line.emitent);
            // The line numbers must grow strictly, with gaps allowed. The first line has none
            // before it to compare with.
            if (row > 0) {
                EXPECT_GT(value(row, "nr_crt").toLongLong(), value(row - 1, "nr_crt").toLongLong());
            }
        }
        // The grid shows every line of the card.
        EXPECT_EQ(m_window->analysis().view().model().rowCount(), card().rowCount());
    }

    std::unique_ptr<TfrmFisaDeContAnalitica> m_window;
};

TEST_F(FisaDeContAnaliticaTest, TheWindowAsDesigned) {
    EXPECT_EQ(m_window->windowTitle(), "frmFisaDeContAnalitica");
    EXPECT_EQ(ui().Label3->text(), "Fisa De Cont Analitic");
    EXPECT_EQ(ui().Label4->text(), "Perioada de la :");
    EXPECT_EQ(ui().Label5->text(), "Pana la :");
    EXPECT_EQ(ui().Label1->text(), "Conts :");
    EXPECT_EQ(ui().btnCauta->text(), "Cauta");
    EXPECT_EQ(ui().cxButton2->text(), "Export csv");
    // A new window proposes no period and has not queried anything; the checks on missing input
    // rely on the dates being empty at the start.
    EXPECT_FALSE(ui().cxDateEdit1->date().has_value());
    EXPECT_FALSE(ui().cxDateEdit2->date().has_value());
    EXPECT_FALSE(card().isOpen());

    toolkit::grid::GridTableView &view = m_window->analysis().view();
    EXPECT_EQ(view.objectName(), "cxGrid1DBTableView1");
    EXPECT_FALSE(view.isFilterRowVisible());
    EXPECT_FALSE(view.isFooterVisible());
    EXPECT_TRUE(view.isGroupByBoxVisible());
    // The header texts are read in model order, so the comparison pins the order of the columns as
    // well as their names.
    QStringList headers;
    for (int column = 0; column < view.model().columnCount(); ++column)
        headers << view.model().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              QStringList({"conts",          "conta",      "data_doc",       "tip_doc",
                           "explicatie",     "partener",   "nr_doc",         "conts_coresp",
                           "conta_coresp",   "moneda",     "valoare_db_lei", "valoare_cr_lei",
                           "valoare_db",     "valoare_cr", "sold_final_lei", "sold_final",
                           "tip_sold_final", "data_incep", "data_sf",        "user"}));

    // Tab order: the date edits, the account, "Cauta", the grid, "Export csv".
    const std::vector<QWidget *> order = {ui().cxDateEdit1,
                                          ui().cxDateEdit2,
                                          ui().cxButtonEdit1,
                                          ui().btnCauta,
                                          ui().cxGrid1->tableView()->table(),
                                          ui().cxButton2};
    // Checks neighbouring pairs, so six widgets give five steps; the step from the last back to
    // the first is not checked.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = order[i]->nextInFocusChain();
        // Qt's focus chain also holds widgets that Tab passes over, such as labels or hidden
        // parts. The walk skips those and stops at the expected widget or at the first other
        // visible one that takes Tab, which then shows up as the mismatch.
        while (next != order[i + 1] && !(next->focusPolicy() & Qt::TabFocus && next->isVisible()))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after " << order[i]->objectName().toStdString();
    }
}

TEST_F(FisaDeContAnaliticaTest, DateEditsSnapToWholeMonthsAsTheyChange) {
    type(ui().cxDateEdit1, "17.02.2024");
    EXPECT_EQ(ui().cxDateEdit1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(ui().cxDateEdit1->text(), "01.02.2024");
    type(ui().cxDateEdit2, "05.02.2024");
    EXPECT_EQ(ui().cxDateEdit2->date(), QDate(2024, 2, 29)); // leap year
    // Set from code and not by keys: the snapping hangs on the change of the date, not on typing.
    // The end now lies before the start, and the edit accepts that.
    ui().cxDateEdit2->setDate(QDate(2023, 11, 3));
    EXPECT_EQ(ui().cxDateEdit2->date(), QDate(2023, 11, 30));
    // An emptied edit must stay empty; snapping has no month to work on and must not put a date
    // back.
    type(ui().cxDateEdit1, "");
    EXPECT_FALSE(ui().cxDateEdit1->date().has_value());
    EXPECT_TRUE(ui().cxDateEdit1->text().isEmpty());
    EXPECT_EQ(periodRows(), ""); // changing dates writes nothing
}

// Follows account 5311 through two periods. The opening 1000 DB less 1500 gives 500 CR, and the
// debit of 200 brings it to 300 CR. The end typed as 05.03 still takes in the posting of 20 March,
// because the period runs to 31.03, while the 999 of April stays out.
TEST_F(FisaDeContAnaliticaTest, WorkedExampleFromFebruaryToMarch) {
    search("5311", "17.02.2024", "05.03.2024");
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_EQ(ui().cxDateEdit1->date(), QDate(2024, 2, 1));
    EXPECT_EQ(ui().cxDateEdit2->date(), QDate(2024, 3, 31));
    EXPECT_EQ(periodRows(), "2024-02-01 2024-03-31");
    expectCard({
        {"1", "Sold Initial", NAN, NAN, 1000, "DB", 1000, 0, "", ""},
        {"1", "C1", NAN, 1500, 500, "CR", 500, 1500, "Furnizor X SRL", "ION"},
        {"1", "C2", 200, NAN, 300, "CR", 300, 1500, "", ""},
    });
    // The opening line belongs to no document, so its date is null and not the first day of the
    // period.
    EXPECT_TRUE(value(0, "data_doc").isNull());
    EXPECT_EQ(value(1, "data_doc").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(value(1, "conts_coresp").toString(), "401");
    EXPECT_EQ(value(2, "data_incep").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(value(2, "data_sf").toDate(), QDate(2024, 3, 31));

    // April alone: the March postings are in the opening balance now.
    search("5311", "01.04.2024", "30.04.2024");
    // Still one row: the second search replaced the stored period instead of adding another. The
    // card then starts from 300 CR and ends at 999 - 300 = 699 DB, and the credit total is back at
    // 0 because the 1500 lies before the period.
    EXPECT_EQ(periodRows(), "2024-04-01 2024-04-30");
    expectCard({
        {"1", "Sold Initial", NAN, NAN, 300, "CR", 300, 0, "", ""},
        {"1", "C3", 999, NAN, 699, "DB", 699, 0, "", ""},
    });
}

// The dates go in first because Enter starts the search at once with whatever the other edits
// hold.
TEST_F(FisaDeContAnaliticaTest, EnterInTheAccountEditSearches) {
    type(ui().cxDateEdit1, "01.02.2024");
    type(ui().cxDateEdit2, "31.03.2024");
    ui().cxButtonEdit1->setFocus();
    QTest::keyClicks(ui().cxButtonEdit1, "5311");
    QTest::keyClick(ui().cxButtonEdit1, Qt::Key_Return);
    // Waits at most 250 times 20 ms, about five seconds, and keeps the event loop running
    // meanwhile. If the card never opens, the checks below fail instead of the test hanging.
    for (int wait = 0; wait < 250 && !card().isOpen(); ++wait)
        QTest::qWait(20); // the search runs once the typed text is taken
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_EQ(periodRows(), "2024-02-01 2024-03-31");
    EXPECT_EQ(card().rowCount(), 3);
}

TEST_F(FisaDeContAnaliticaTest, EdgeCasesOfTheCard) {
    struct Case {
        const char *account;
        std::vector<Line> lines;
    };
    // The two F3 lines must read 30 and then 60. A running sum that treated equal document keys as
    // one step would show 60 on both. For 5314, 100 - 100 EUR is 0 and therefore "DB", while 500 -
    // 505 lei shows as 5 without its sign.
    const std::vector<Case> cases = {
        // Only an opening line; no opening line; an exact 0 is DB; the same document key
        // twice; each analytic account its own running balance; no document header.
        {"4111",
         {
             {"A", "Sold Initial", NAN, NAN, 250, "DB", 250, 0, "", ""},
             {"B", "F1", 100, NAN, 100, "DB", 100, 0, "Client B SA", "MARIA"},
             {"B", "F2", NAN, 100, 0, "DB", 0, 100, "", ""},
             {"B", "F3", 30, NAN, 30, "DB", 30, 100, "", ""},
             {"B", "F3", 30, NAN, 60, "DB", 60, 100, "", ""},
         }},
        // Currency balance 0 while the lei balance is -5.
        {"5314",
         {
             {"2", "V1", 100, NAN, 100, "DB", 500, 0, "", ""},
             {"2", "V2", NAN, 100, 0, "DB", 5, 100, "", ""},
         }},
        // No such account, and an account text that is SQL: only ever a parameter.
        {"9999", {}},
        {"5311' or '1'='1", {}},
        {" 5311", {}},
    };
    // The cases share one window, so each search must also clear the lines of the one before. The
    // three empty cases come after cards with lines and would fail if old lines stayed.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.account);
        search(testCase.account, "01.03.2024", "31.03.2024");
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
        expectCard(testCase.lines);
    }
}

// The account is checked before the period: with everything empty only the message about the
// account appears. A refused search must leave the stored period and the current card as they
// were.
TEST_F(FisaDeContAnaliticaTest, ChecksComeInTheirOrderAndWriteNothing) {
    struct Case {
        const char *account;
        const char *from;
        const char *to;
        const char *message;
    };
    const Case cases[] = {
        {"", "", "", "Alegeti Conts!"},
        {"", "01.03.2024", "31.03.2024", "Alegeti Conts!"},
        {"5311", "", "", "Alegeti Perioada Dorita!"},
        {"5311", "", "31.03.2024", "Alegeti Perioada Dorita!"},
        {"5311", "01.03.2024", "", "Alegeti Perioada Dorita!"},
    };
    // The first round runs with the card still closed and no stored period, the second with three
    // lines loaded. The second shows that a refusal does not wipe a result already on screen.
    for (const bool afterASearch : {false, true}) {
        if (afterASearch) {
            // The last refused case of the first round left its message in the recorder, which
            // would otherwise fail the check after this search.
            m_dialogs->errors.clear();
            search("5311", "01.03.2024", "31.03.2024");
            ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
            ASSERT_EQ(card().rowCount(), 3);
        }
        const std::string rowsBefore = periodRows();
        const qsizetype linesBefore = card().rowCount();
        for (const Case &testCase : cases) {
            SCOPED_TRACE(std::string(testCase.account) + "|" + testCase.from + "|" + testCase.to);
            m_dialogs->errors.clear();
            search(testCase.account, testCase.from, testCase.to);
            // Compares the whole list, so a second message box for the same click would fail too.
            EXPECT_EQ(m_dialogs->errors, QStringList({testCase.message}));
            EXPECT_EQ(periodRows(), rowsBefore);
            EXPECT_EQ(card().rowCount(), linesBefore);
            // Refused input neither opens a closed card nor closes an open one.
            EXPECT_EQ(card().isOpen(), afterASearch);
        }
    }
    // A blank is text: the search runs and finds nothing.
    m_dialogs->errors.clear();
    // The account is not trimmed before the check for emptiness, so a single blank passes it and
    // the query simply matches no account.
    search(" ", "01.03.2024", "31.03.2024");
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_EQ(card().rowCount(), 0);
}

TEST_F(FisaDeContAnaliticaTest, ExportWritesTheGridAndReportsThePath) {
    QTemporaryDir folder;
    search("5311", "01.03.2024", "31.03.2024");
    ASSERT_EQ(card().rowCount(), 3);

    // Cancelled: nothing written, nothing shown.
    QTest::mouseClick(ui().cxButton2, Qt::LeftButton);
    // No answer has been queued yet, and the recorder treats that as the user cancelling; the
    // filter and the proposed path are recorded all the same.
    EXPECT_EQ(m_dialogs->saveFilters, QStringList({"*.csv"}));
    EXPECT_EQ(m_dialogs->saveProposals,
              QStringList({"/home/operator/Documents/FisaContAnalitic.csv"}));
    EXPECT_EQ(m_window->analysis().statusText(), "");

    const QString path = folder.filePath("FisaContAnalitic.csv");
    m_dialogs->saveAnswers.push_back(path);
    QTest::mouseClick(ui().cxButton2, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_TRUE(m_dialogs->messages.isEmpty()); // no "ok" in this window
    EXPECT_EQ(m_window->analysis().statusText(), "fisier exportat: " + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, directly followed by the first quoted
    // header.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"conts\""));
    // "user" is the last column, so its closing quote is followed by the line end and no
    // separator.
    EXPECT_TRUE(bytes.contains("\"user\"\r\n"));
    EXPECT_TRUE(bytes.contains("\"Sold Initial\""));
    EXPECT_TRUE(bytes.contains("\"Furnizor X SRL\""));
    // The last line is terminated as well; without that the count would be 3.
    EXPECT_EQ(bytes.count("\r\n"), 4); // the header and the three lines

    // A name typed without an extension: written as .csv, reported as typed.
    const QString typed = folder.filePath("card");
    m_dialogs->saveAnswers.push_back(typed);
    QTest::mouseClick(ui().cxButton2, Qt::LeftButton);
    EXPECT_EQ(m_window->analysis().statusText(), "fisier exportat: " + typed);
    EXPECT_TRUE(QFileInfo::exists(typed + ".csv"));
    EXPECT_FALSE(QFileInfo::exists(typed));
    EXPECT_TRUE(ui().cxGrid1->isEnabled());
}

// One export succeeds first, so the status line holds a known path. The failing exports must leave
// that text alone, which an empty status line could not show.
TEST_F(FisaDeContAnaliticaTest, AFileThatCannotBeCreatedIsAnErrorAndNothingIsReported) {
    QTemporaryDir folder;
    search("5311", "01.03.2024", "31.03.2024");
    const QString written = folder.filePath("first.csv");
    m_dialogs->saveAnswers.push_back(written);
    QTest::mouseClick(ui().cxButton2, Qt::LeftButton);
    ASSERT_EQ(m_window->analysis().statusText(), "fisier exportat: " + written);

    // A folder where no file can be made (as root, a chmod does not stop anyone: /proc does),
    // and a path that is a folder.
    QString lockedFolder = "/proc";
    // For an ordinary user a folder without write permission is enough. Root ignores permission
    // bits, so there the target stays under /proc, where the kernel refuses new files.
    if (geteuid() != 0) {
        lockedFolder = folder.filePath("locked");
        QDir().mkpath(lockedFolder);
        QFile::setPermissions(lockedFolder, QFile::ReadOwner | QFile::ExeOwner);
    }
    // The name already ends in .csv, so the export meets the folder itself and not a new file
    // beside it.
    QDir().mkpath(folder.filePath("folder.csv"));
    for (const QString &target :
         {lockedFolder + "/FisaContAnalitic.csv", folder.filePath("folder.csv")}) {
        SCOPED_TRACE(target.toStdString());
        m_dialogs->errors.clear();
        m_dialogs->saveAnswers.push_back(target);
        QTest::mouseClick(ui().cxButton2, Qt::LeftButton);
        ASSERT_EQ(m_dialogs->errors.size(), 1);
        EXPECT_FALSE(m_dialogs->errors.front().isEmpty());
        EXPECT_EQ(m_window->analysis().statusText(), "fisier exportat: " + written);
        EXPECT_TRUE(m_dialogs->messages.isEmpty());
        EXPECT_TRUE(ui().cxGrid1->isEnabled());
    }
    EXPECT_FALSE(QFileInfo(lockedFolder + "/FisaContAnalitic.csv").exists());
    EXPECT_TRUE(QFileInfo(folder.filePath("folder.csv")).isDir());
    // QDir::Files leaves out folders, so "locked" and "folder.csv" do not count, and a leftover
    // file from a failed export would show up here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"first.csv"}));
}

// The server ends the sessions between the searches, and the second search has to recover without
// an error box. It asks for another account on purpose: 5 lines instead of 3 prove that the card
// was read again. One period in the table shows that the new session left no second row beside the
// old one.
TEST_F(FisaDeContAnaliticaTest, ALostConnectionBetweenTwoSearchesIsReconnected) {
    search("5311", "01.03.2024", "31.03.2024");
    ASSERT_EQ(card().rowCount(), 3);
    m_database.terminateBackends();
    search("4111", "01.03.2024", "31.03.2024");
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_EQ(card().rowCount(), 5);
    EXPECT_EQ(m_window->analysis().view().model().rowCount(), 5);
    EXPECT_EQ(periodRows(), "2024-03-01 2024-03-31");
}

// The window goes while a date edit holds typed text and the focus: leaving the edit on the
// way out must not reach the window's handlers any more.
TEST_F(FisaDeContAnaliticaTest, GoesWhileADateEditHasTheFocus) {
    // A widget reports hasFocus() only in the active window, so the window has to be active before
    // the focus check below means anything.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ui().cxDateEdit1->setFocus();
    // No Tab follows, so the edit still holds text it has not taken over when the window is
    // destroyed.
    QTest::keyClicks(ui().cxDateEdit1, "17.05.2024");
    ASSERT_TRUE(ui().cxDateEdit1->hasFocus());
    m_window.reset();
    EXPECT_TRUE(m_dialogs->errors.isEmpty());
}

// A query that fails after the period was posted: the server's message in the error box, the
// new period in the row, the grid empty.
TEST_F(FisaDeContAnaliticaTest, ADatabaseErrorAfterThePostTakesThePeriodBackAndLeavesAnEmptyGrid) {
    // A good search first, so that there is something to lose: after the failure the stored period
    // must still be March, but the three lines must be gone from both query and grid.
    search("5311", "01.03.2024", "31.03.2024");
    ASSERT_EQ(card().rowCount(), 3);
    // Renaming the view makes the server reject the read and name the missing view in its message,
    // while the input checks of the window still pass.
    m_database.execute("alter view view_contab_rulaj_reg_per rename to view_renamed");
    search("5311", "01.02.2024", "29.02.2024");
    ASSERT_EQ(m_dialogs->errors.size(), 1);
    EXPECT_TRUE(m_dialogs->errors.front().contains("view_contab_rulaj_reg_per"))
        << m_dialogs->errors.front().toStdString();
    // The write and the read are one transaction: the failed read takes the write back.
    EXPECT_EQ(periodRows(), "2024-03-01 2024-03-31");
    EXPECT_EQ(card().rowCount(), 0);
    EXPECT_EQ(m_window->analysis().view().model().rowCount(), 0);
}

TEST_F(FisaDeContAnaliticaTest, PrintChoicesOfThePreviewAreKeptForTheStatementAndItsPdf) {
    search("5311", "17.02.2024", "05.03.2024");
    // The path of the kept choices is needed twice: to see that the file was written and to delete
    // it afterwards.
    const QString kept = qEnvironmentVariable("XDG_CONFIG_HOME") + "/jyr/print.conf";
    // Runs on each way out, a failed ASSERT included. Choices left behind would reach later
    // prints: fit to width puts the statement on one page, where the test of the balance marks
    // expects two.
    const auto forget = qScopeGuard([&] { QFile::remove(kept); });
    toolkit::grid::GridTableView &view = m_window->analysis().view();
    const auto preview = [&] {
        view.createRowMenu()->findChild<QAction *>(QStringLiteral("printPreview"))->trigger();
    };
    std::optional<toolkit::grid::PrintOptions> shown;
    // Called with the open preview. The options are copied before anything is changed, so "shown"
    // holds what the preview started with and not the choices made here.
    m_dialogs->onPreview = [&](QDialog &dialog) {
        auto &grid = static_cast<toolkit::grid::GridPrintPreview &>(dialog);
        shown = grid.options();
        auto *orientation = grid.findChild<QComboBox *>(QStringLiteral("orientation"));
        orientation->setCurrentIndex(orientation->findText(QStringLiteral("Portret")));
        grid.findChild<QCheckBox *>(QStringLiteral("fitToWidth"))->click();
    };
    preview();
    // Still empty if the preview never opened; reading the options would then be invalid.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->orientation, QPageLayout::Landscape);
    EXPECT_FALSE(shown->fitToWidth);
    EXPECT_TRUE(shown->keyFields.contains(QStringLiteral("data_doc")));
    EXPECT_TRUE(QFile::exists(kept));

    // The second hook only looks. Had the second preview not opened, "shown" would still say
    // landscape and the checks below would fail.
    m_dialogs->onPreview = [&](QDialog &dialog) {
        shown = static_cast<toolkit::grid::GridPrintPreview &>(dialog).options();
    };
    preview();
    EXPECT_EQ(shown->orientation, QPageLayout::Portrait);
    EXPECT_TRUE(shown->fitToWidth);
    // The PDF of the grid's menu prints as the preview was left: one portrait page.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    m_dialogs->saveAnswers.push_back(folder.filePath("fisa.pdf"));
    view.createRowMenu()->findChild<QAction *>(QStringLiteral("exportPdf"))->trigger();
    // A4 is 210 x 297 mm, which is 595 x 842 points. A landscape page would report the two numbers
    // the other way round.
    const QString size = grid_print_testing::pdfInfo(folder.filePath("fisa.pdf"), "Page size");
    EXPECT_EQ(size, QStringLiteral("595 x 842 pts (A4)")) << "A4 upright";
    EXPECT_EQ(grid_print_testing::pdfPages(folder.filePath("fisa.pdf")).size(), 1);
}

} // namespace

// The start-up creates the window and the pickers and registers them for the main menu.
TEST(FisaDeContAnaliticaStartup, TheStartUpCreatesTheWindowForTheMenu) {
    JyrStartup startup;
    // qobject_cast gives null both for a missing window and for one of another class, so one check
    // covers registration and type.
    EXPECT_NE(qobject_cast<TfrmFisaDeContAnalitica *>(jyrWindows().analysisWindow("btnFisaCont")),
              nullptr);
    EXPECT_NE(qobject_cast<TfrmConts_select *>(jyrWindows().frmConts_select), nullptr);
    EXPECT_NE(qobject_cast<TfrmConta_select *>(jyrWindows().frmConta_select), nullptr);
    // The accessor function and the registry must hand out the same object; a second picker would
    // be one the menu does not know.
    EXPECT_EQ(&frmConts_select(), jyrWindows().frmConts_select);
    EXPECT_FALSE(jyrWindows().analysisWindow("btnFisaCont")->isVisible());
}

// A running balance makes sense only when the lines stand in the statement's order with none left
// out. The balance columns are therefore marked while a sort or a filter is active and unmarked
// once it is taken away.
TEST_F(FisaDeContAnaliticaTest, BalancesShownOutOfTheStatementsOrderAreMarkedOnScreenAndInPrint) {
    search("5311", "17.02.2024", "05.03.2024");
    ASSERT_EQ(card().rowCount(), 3);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    toolkit::grid::GridTableView &view = m_window->analysis().view();
    toolkit::grid::GridEngine &engine = view.engine();
    auto *header = static_cast<toolkit::grid::GridHeader *>(view.table()->horizontalHeader());
    // Looks a column up by field name and turns it into its current header section. Italics and
    // tooltip must come together, so a header with just one of them fails here whatever the caller
    // expects.
    const auto marked = [&](const char *field) {
        const int section = engine.visibleColumnOf(engine.columnIndex(QString::fromLatin1(field)));
        const bool italic = header->sectionFont(section).italic();
        const QString tooltip
            = view.model().headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
        EXPECT_EQ(italic, !tooltip.isEmpty()) << field;
        return italic;
    };
    const auto expectMarks = [&](bool expected) {
        for (const char *field : {"sold_final_lei", "sold_final", "tip_sold_final"})
            EXPECT_EQ(marked(field), expected) << field;
        // The amount of a single line does not depend on its neighbours, so this column stays
        // unmarked in either state.
        EXPECT_FALSE(marked("valoare_db"));
    };
    expectMarks(false);

    // A click on a header sorts by it, a Ctrl+click takes the sort away.
    const int dateSection = engine.visibleColumnOf(engine.columnIndex("data_doc"));
    // The middle of the section keeps the click off its edges, where a header starts resizing. The
    // position is in viewport coordinates, matching the widget that receives the click.
    const QPoint dateHeader(header->sectionViewportPosition(dateSection)
                                + header->sectionSize(dateSection) / 2,
                            header->height() / 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, dateHeader);
    ASSERT_FALSE(engine.sortKeys().empty());
    expectMarks(true);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, dateHeader);
    ASSERT_TRUE(engine.sortKeys().empty());
    expectMarks(false);

    // Leaves the line with 200 DB and a balance of 300 CR, which cannot be followed without the
    // hidden 1500 CR before it. The filter is set through the engine because the view shows no
    // filter row.
    engine.setFilterText(engine.columnIndex("nr_doc"), QStringLiteral("C2"));
    expectMarks(true);
    // The print of the filtered card, from the grid's menu, says so under its heading.
    const QString pdf = folder.filePath("fisa.pdf");
    m_dialogs->saveAnswers.push_back(pdf);
    view.createRowMenu()->findChild<QAction *>(QStringLiteral("exportPdf"))->trigger();
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_TRUE(m_dialogs->saveProposals.last().endsWith("FisaContAnalitic.pdf"));
    // The statement's columns go on two pages across.
    const QStringList pages = grid_print_testing::pdfPages(pdf);
    // Stops here on a wrong page count, since the checks below index into the list.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Fisa De Cont Analitic"));
    EXPECT_TRUE(pages[0].contains("Perioada: 01.02.2024 - 31.03.2024")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Cont: 5311"));
    EXPECT_TRUE(pages[0].contains("Soldul final urmeaza ordinea fisei de cont"));
    // The explanations tell the lines apart: "incasare" belongs to C2 and must be printed, "plata
    // furnizor" belongs to the filtered C1 and must not.
    EXPECT_TRUE(pages[0].contains("incasare"));
    EXPECT_FALSE(pages[0].contains("plata furnizor"));

    engine.clearFilter();
    expectMarks(false);
    // The preview paints the same document; back in the card's order it carries no note.
    m_dialogs->previewPdf = folder.filePath("preview.pdf");
    // The preview is opened from a column header's menu this time, so both menus of the grid are
    // shown to lead to the same printing.
    view.createHeaderMenu(engine.columnIndex("conts"))
        ->findChild<QAction *>(QStringLiteral("printPreview"))
        ->trigger();
    EXPECT_EQ(m_dialogs->previews, 1);
    const QStringList preview = grid_print_testing::pdfPages(m_dialogs->previewPdf);
    ASSERT_EQ(preview.size(), 2);
    // The line of C1 is back, which shows that the preview was built after the filter was cleared
    // and not from the earlier print.
    EXPECT_TRUE(preview[0].contains("plata furnizor"));
    EXPECT_FALSE(preview[0].contains("Soldul final urmeaza"));
}
