/*
 * Drives three analysis windows, the journal register, the profitability ledger and the posting
 * review, with simulated typing and clicks on a database filled from one fixture, and compares
 * what comes out with values worked out beforehand. A test calls open() to put a new window into
 * m_shown and then search() to type two dates and press the search button; the other helpers read
 * the query, the grid engine and the dialogs recorded in m_dialogs. search() needs an opened
 * window and forgets the errors and messages of the search before it. The same analyses also run
 * through the command-line export on the same connection, so that its files and exit codes can be
 * held against the windows. Most tests are a table of cases with one loop over it, and a failed
 * ASSERT ends the whole test, not just its case.
 */
#include "WindowTestBase.h"

#include <formats/ListSeparator.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/core/CommandLineExport.h>
#include <reports/u_frmAnalizaRegistruJurnal/u_frmAnalizaRegistruJurnal.h>
#include <reports/u_frmAnaliza_Profitabilitate/u_frmAnaliza_Profitabilitate.h>
#include <reports/u_frmContareDocumente/u_frmContareDocumente.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// February and March 2024, with January and April around them.
//
// Journal register: two entries of 5 March whose registration dates (7 and 6 March) put them
// in the other order than they were entered; an entry of a note without a document header whose
// postings carry a journal; a cash receipt without a header whose journal comes from its type;
// an entry without any document key; a leap-day entry in EUR; one entry before the period and
// one after it. 4111.B and 5314.2 have no English name (4111.A has only a German one besides).
//
// Postings (March): an invoice line with a sales channel, a debit account without a budget
// chapter and a credit account with one, of a document not yet validated; a second line of it
// without a channel; a cash receipt whose line names a channel that must not show (not
// "FactCI"); a note without a header between two accounts without English names.
//
// Post-calculation ledger: revenues and expenses of two orders and two cost objects, an
// expense after its order was closed, one without an order or group, and an allocated overhead
// that the ledger view leaves out.
const char *const fixture = R"(
insert into capitol_bugetar values ('51.02', 'Autoritati executive'), ('84.02', 'Transporturi');
update conta set capitol_bugetar = '51.02' where conts = '5311' and conta = '1';
update conta set capitol_bugetar = '84.02' where conts = '401' and conta = 'X';
insert into conta_lang (conts, conta, lang, den_conta_lang) values
    ('401', 'X', 'engleza', 'Supplier X'), ('5311', '1', 'engleza', 'Cash'),
    ('4111', 'A', 'engleza', 'Customer A'), ('4111', 'B', 'germana', 'Kunde B');
insert into tip_doc (tip_doc, den_tip_doc, jurnal) values
    ('FactCI', 'Factura client', 'Jurnal vanzari'), ('ChitCs', 'Chitanta', 'Jurnal casa'),
    ('NotaCt', 'Nota contabila', null);
insert into canal_vanzare values
    ('ONLINE', 'Magazin online', 'Digital'), ('MAGAZIN', 'Magazin propriu', 'Vanzare directa');
insert into partener (partener) values ('Client A SRL'), ('Client B SA');
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_sursa, jurnal, da_nu_validat_contabil) values
    ('2024-02-10', 'FactCI', 'F1', 'Client A SRL', 'M01', null, true),
    ('2024-03-05', 'FactCI', 'F2', 'Client B SA', 'M02', 'Jurnal special', false),
    ('2024-03-05', 'ChitCs', 'C1', 'Client A SRL', null, null, true);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, canal_vanzare, tara_vanzare) values
    ('2024-02-10', 'FactCI', 'F1', 1, 'ONLINE', 'RO'),
    ('2024-03-05', 'FactCI', 'F2', 1, 'MAGAZIN', 'RO'),
    ('2024-03-05', 'FactCI', 'F2', 2, null, null),
    ('2024-03-05', 'ChitCs', 'C1', 1, 'ONLINE', 'RO');
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, aplicatie, jurnal, explicatie, conts, conta,
                         conts_coresp, conta_coresp, valoare, valoare_coresp, valoare_lei) values
    ('2024-02-10', 'FactCI', 'F1', 1, 'Facturare', null, 'vanzare F1', '4111', 'A', '5311', '1', 100, 100, 100),
    ('2024-03-05', 'FactCI', 'F2', 1, 'Facturare', null, 'vanzare F2', '4111', 'B', '5311', '1', 1234.5, 1234.5, 1234.5),
    ('2024-03-05', 'FactCI', 'F2', 2, 'Facturare', null, 'transport F2', '4111', 'A', '401', 'X', 50.25, 50.25, 50.25),
    ('2024-03-05', 'ChitCs', 'C1', 1, 'Casierie', null, 'incasare C1', '5311', '1', '4111', 'A', 200, 200, 200),
    ('2024-03-20', 'NotaCt', 'N1', null, 'Contabilitate', 'Jurnal din contare', 'fara antet', '4111', 'B', '5314', '2', -75, -15, -75),
    ('2024-03-25', 'ChitCs', 'C9', null, 'Casierie', null, 'chitanta pierduta', '5311', '1', '401', 'X', 10, 10, 10);
insert into reg_jurnal (data_reg_jurnal, data_nota_contabila, data_doc, tip_doc, nr_doc, conts_db, conta_db,
                        moneda_db, val_mon_db, valoare_lei, conts_cr, conta_cr, moneda_cr, val_mon_cr,
                        explicatie, com_int) values
    ('2024-01-31', null, '2024-01-31', 'ChitCs', 'C0', '5311', '1', 'RON', 5, 5, '401', 'X', 'RON', 5, 'inainte', null),
    ('2024-02-10', null, '2024-02-10', 'FactCI', 'F1', '4111', 'A', 'RON', 100, 100, '5311', '1', 'RON', 100, 'vanzare F1', 'CMD1'),
    ('2024-02-29', null, '2024-02-29', 'ChitCs', 'V1', '5314', '2', 'EUR', 100, 497.5, '401', 'X', 'RON', 497.5, 'euro', null),
    ('2024-03-05', '2024-03-07', '2024-03-05', 'FactCI', 'F2', '4111', 'B', 'RON', 1234.5, 1234.5, '5311', '1', 'RON', 1234.5, 'vanzare F2', 'CMD1'),
    ('2024-03-05', '2024-03-06', '2024-03-05', 'ChitCs', 'C1', '5311', '1', 'RON', 200, 200, '4111', 'A', 'RON', 200, 'incasare C1', null),
    ('2024-03-20', null, '2024-03-20', 'NotaCt', 'N1', '4111', 'B', 'RON', -75, -75, '5314', '2', 'EUR', -15, 'fara antet', null),
    ('2024-03-25', null, '2024-03-25', 'ChitCs', 'C9', '5311', '1', 'RON', 10, 10, '401', 'X', 'RON', 10, 'chitanta pierduta', null),
    ('2024-03-31', null, null, null, null, '5311', '1', 'RON', 1, 1, '401', 'X', 'RON', 1, 'fara document', null),
    ('2024-04-01', null, '2024-04-01', 'ChitCs', 'C2', '5311', '1', 'RON', 7, 7, '401', 'X', 'RON', 7, 'dupa', null);
insert into gr_chelt_ven_postc (gr_chelt_ven_postc, den_gr_chelt_ven_postc, chelt_ven, da_nu_chelt_postc) values
    ('VEN', 'Venituri', 'Venituri', false), ('CH_MAT', 'Materiale', 'Cheltuieli', true),
    ('CH_REGIE', 'Regie', 'Cheltuieli', false);
insert into com_int (com_int, den_com_int, loc, data_inchid_comanda) values
    ('CMD1', 'Comanda 1', 'BUC', null), ('CMD2', 'Comanda 2', 'CLJ', '2024-02-15');
insert into obiect_urm_chelt (nr_obiect, den_obiect, tip_obiect_urm_chelt) values
    ('OB1', 'Obiect 1', 'Proiect'), ('OB2', 'Obiect 2', 'Utilaj');
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, explicatie, com_int, nr_obiect, gr_chelt_ven_postc,
                         valoare_lei, da_nu_regie_repartizata) values
    ('2024-01-15', 'FactCI', 'F0', 1, 'ianuarie', 'CMD1', 'OB1', 'VEN', 1000, false),
    ('2024-02-10', 'FactCI', 'F1', 1, 'venit F1', 'CMD1', 'OB1', 'VEN', 500, false),
    ('2024-02-20', 'FactFI', 'A1', 1, 'material A1', 'CMD2', 'OB2', 'CH_MAT', 200, false),
    ('2024-03-05', 'FactCI', 'F2', 1, 'venit F2', 'CMD1', 'OB1', 'VEN', 300.25, false),
    ('2024-03-06', 'FactFI', 'A2', 1, 'material A2', 'CMD1', 'OB2', 'CH_MAT', 120.1, false),
    ('2024-03-07', 'ChitCs', 'C5', 1, 'fara comanda', null, null, null, 40, false),
    ('2024-03-31', 'NotaCt', 'REG', 1, 'regie repartizata', 'CMD1', null, 'CH_REGIE', 999, true);
insert into emitent (emitent, den_emitent, operator_parola) values ('ana', 'Ana', parola_hash('ana456'));
)";

// One of the three windows, made as the start-up makes it, and reached through its definition.
struct Shown {
    // Owns the window; the two plain pointers below point into it and are good only as long as it
    // lives.
    std::unique_ptr<QWidget> window;
    const reports::AnalysisWindow *analysis = nullptr;
    toolkit::db::Query *query = nullptr;

    // Gives null when the window has no button of that name. The names are the object names of the
    // form, so renaming a button there breaks the tests at run time and not when they are
    // compiled.
    QPushButton *button(const QString &name) const {
        return window->findChild<QPushButton *>(name);
    }
    toolkit::DateEdit *edit(const char *name) const {
        return window->findChild<toolkit::DateEdit *>(QString::fromLatin1(name));
    }
    // The engine belongs to the grid view inside the window, so a reference to it must not be kept
    // past the next open().
    toolkit::grid::GridEngine &engine() const { return analysis->view().engine(); }
};

// Window is deduced from the accessor passed in, so make(registerQuery) creates a
// TfrmAnalizaRegistruJurnal without naming the type. The accessor is needed because the three
// classes keep their query under different member names, while the tests want one Query pointer.
template<typename Window>
Shown make(toolkit::db::Query &(*queryOf)(Window &)) {
    auto window = std::make_unique<Window>();
    Shown shown;
    // The addresses are taken while the concrete type is still known, since a QWidget has neither
    // analysis() nor the query. They stay right after the move two lines below: moving the
    // unique_ptr hands over ownership and leaves the window where it is in memory.
    shown.analysis = &window->analysis();
    shown.query = &queryOf(*window);
    shown.window = std::move(window);
    return shown;
}

toolkit::db::Query &registerQuery(TfrmAnalizaRegistruJurnal &window) {
    return window.dsAnalizaRegistruJurnal;
}
toolkit::db::Query &ledgerQuery(TfrmAnaliza_Profitabilitate &window) {
    return window.dsPostcalculRulaj;
}
toolkit::db::Query &reviewQuery(TfrmContareDocumente &window) {
    return window.dsView_Contab_Det;
}

// Turns the command name of a case into its window. Whatever is not one of the two names tested
// here gives the posting review, so a misspelt command in a table opens that window instead of
// failing at once.
Shown show(const std::string &command) {
    if (command == "registru-jurnal")
        return make(registerQuery);
    if (command == "profitabilitate")
        return make(ledgerQuery);
    return make(reviewQuery);
}

// The base class supplies the database, the data module and the recorded dialogs. This class adds
// the fixture rows, the Romanian texts and the helpers that work on the one window held in
// m_shown.
class JournalProfitabilityReviewTest : public WindowTestBase {
protected:
    JournalProfitabilityReviewTest() {
        // The texts of the grid and of its exports as a Romanian accountant reads them.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        // The Romanian locale writes decimals with a comma, as in 1.284,75, so the fields of a
        // text export are kept apart by a semicolon. The setting is global to the process and is
        // taken back in the destructor.
        toolkit::setListSeparator(';');
        // Runs after the base class constructor, which has already made m_database, and before a
        // test body opens its window.
        m_database.execute(fixture);
    }
    ~JournalProfitabilityReviewTest() override {
        // The window goes first, while the locale and separator it was used with are still set.
        // Left to the member's own destruction, it would go after this body, when both had already
        // been put back.
        m_shown.window.reset();
        // Without this line and the next, tests that run later in the same process would inherit
        // the semicolon and the Romanian locale.
        toolkit::setListSeparator(std::nullopt);
        QLocale::setDefault(QLocale::system());
    }

    const Shown &open(const std::string &command) {
        // The new window is complete before the assignment destroys the old one, so for a moment
        // two exist. Afterwards the window, its analysis and its query have all been replaced
        // together, and pointers taken from the old ones are dead.
        m_shown = show(command);
        m_shown.window->show();
        // Key presses and clicks are sent to a visible window, so this waits for it to be exposed.
        // A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_shown.window.get()));
        return m_shown;
    }

    // Enters a text as a user would, through key events, so that the edit's own handling of input
    // takes part. An empty text leaves the edit empty, which is how the refusal cases get a
    // missing date.
    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        // Selecting and deleting removes what an earlier search typed; without it, a second date
        // would be added to the first.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // Leaving the edit takes the typed text; Enter in the second date edit would search.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void search(const QString &from, const QString &to) {
        // Errors and messages recorded by the previous search are dropped, so the checks after a
        // call speak of this search alone. The saved-file filters and proposals are not touched
        // here; the export test clears those itself.
        m_dialogs->errors.clear();
        m_dialogs->messages.clear();
        type(m_shown.edit("cxDateEdit1"), from);
        type(m_shown.edit("cxDateEdit2"), to);
        // The click comes after both edits have been left with Tab, so both texts have been taken
        // by the time the search reads them.
        QTest::mouseClick(m_shown.button("cxButton1"), Qt::LeftButton);
    }

    // Returns the stored period as "2024-02-01 2024-03-31", and "" for an empty table, where
    // string_agg alone would give null. Several rows would be joined by ", ", so comparing with
    // one period also shows that a new search replaced the old row and did not add to it.
    std::string periodRows() const {
        return m_database.scalar("select coalesce(string_agg(data_incep || ' ' || data_sf, ', '), "
                                 "'') from data_list_sesiune");
    }

    // The rows of the query, each as the values of `fields` joined by "|" (null as "~").
    std::vector<std::string> rows(const std::vector<const char *> &fields) const {
        std::vector<std::string> result;
        const toolkit::db::Query &query = *m_shown.query;
        for (qsizetype row = 0; row < query.rowCount(); ++row) {
            QStringList values;
            for (const char *field : fields) {
                // The value is read from the query's data by field name and not from the grid, so
                // a change in the order or the captions of the grid's columns does not affect the
                // comparison.
                const QVariant value
                    = query.data().value(std::size_t(row), query.fieldIndex(field));
                // Null and empty text are kept apart on purpose: the note N1 has "~" for its
                // missing partner, but its translation is "= NotaCt N1/2024-03-20 ", where the two
                // missing English names are empty texts around the equals sign.
                values << (value.isNull() ? QStringLiteral("~") : value.toString());
            }
            result.push_back(values.join('|').toStdString());
        }
        return result;
    }

    // `jyr export` with these arguments on the data module's connection, the operator's password
    // read from `standardInput`; the messages in `errorText`.
    int runCommandLine(const QStringList &arguments, QByteArray standardInput, QString &errorText) {
        // The session only borrows the connection and the shared period row from the data module.
        // The run therefore sees the fixture rows, and it works on the same period row as the
        // windows.
        reports::CommandLineSession session;
        session.connection = &m_dm->pgConn;
        session.sharedPeriodRow = &m_dm->dsDataList;
        // The arguments a real start would connect with are ignored, because the test's connection
        // is the one to use. It is opened only when closed, so a run after a window's search
        // simply goes on with the open connection.
        session.connect = [this](const QString &, std::optional<int>, const QString &) {
            if (!m_dm->pgConn.isOpen())
                m_dm->pgConn.open();
        };
        // The check goes through the data module to the operator row of the fixture: "ana" with
        // "ana456" is accepted, and a case with "ana457" expects a refused login.
        session.operatorCheck = [this](const QString &code, const QString &password) {
            return m_dm->operatorMatches(code, password);
        };
        // The definitions are pointers into the catalogue, in the catalogue's order. All of its
        // analyses are offered, so the command name among the arguments has to select the right
        // one, as it does for a user.
        reports::CommandLineAnalyses analyses;
        for (const reports::CatalogueEntry &entry : reports::analysisCatalogue())
            analyses.definitions.push_back(&entry.definition());
        // The buffer reads from the by-value parameter and stands in for standard input. Both live
        // until the function returns, which covers the whole export.
        QBuffer input(&standardInput);
        input.open(QIODevice::ReadOnly);
        errorText.clear();
        // Writes into the caller's string, emptied just above, so the text found there after the
        // call comes from this run alone.
        QTextStream errors(&errorText);
        return reports::runCommandLineExport(arguments, session, analyses, input, errors);
    }

    // The window under test together with the pointers into it. It is empty until open() is
    // called, and the helpers that use it do not check for that.
    Shown m_shown;
};

// The order of the names is the order of the values in the expected rows, so both have to change
// together. Entry F2 gives "2024-03-05|F2|2024-03-07|Jurnal special|...": the third value is the
// date of its accounting note, and the journal is the one on its document header. C9 has neither,
// so it shows its document date and the journal of its type, "Jurnal casa".
const std::vector<const char *> registerFields
    = {"data_reg_jurnal", "nr_doc", "data_inregistrare", "jurnal", "partener", "traducere_engleza"};
// The field eroare flags doubtful lines. Expense A1 of 20 February belongs to CMD2, closed on 15
// February, and gets "INCHISA"; C5 has no order and gets "FARACOM"; F1, on the open order CMD1,
// has null. The field data_incep shows the first day of the period searched.
const std::vector<const char *> ledgerFields
    = {"nr_doc", "chelt_ven", "com_int", "nr_obiect", "valoare_lei", "eroare", "data_incep"};
// The budget chapter prefers the debit account and falls back on the credit account. Posting C9
// has 51.02 on its debit side and 84.02 on its credit side and shows 51.02; the line MAGAZIN of F2
// has no chapter on the debit side and shows the 51.02 of its credit account.
const std::vector<const char *> reviewFields
    = {"conts",           "conta",         "conts_coresp",     "conta_coresp",
       "nr_doc",          "canal_vanzare", "gr_canal_vanzare", "da_nu_validat_contabil",
       "capitol_bugetar", "cont_db_ext",   "cont_cr_ext",      "traducere_engleza"};

} // namespace

// The worked examples of each window, then a second search that replaces every row.
TEST_F(JournalProfitabilityReviewTest, RowsOfEachQueryInTheirOrder) {
    // One search and the state it must leave behind. The searches of a case run one after another
    // in the same window, so each also shows that nothing remains of the one before.
    struct Search {
        const char *from;
        const char *to;
        std::string periodRow; // "" when the window never writes it
        std::vector<std::string> rows;
    };
    struct Case {
        std::string command;
        std::vector<const char *> fields;
        bool ordered; // the ledger view has no order of its own
        std::vector<Search> searches;
    };
    // Typed dates are widened to whole months. 17.02.2024 to 05.03.2024 means 1 February to 31
    // March, so the register shows F1 of 10 February and the entry of 31 March, but neither C0 of
    // 31 January nor C2 of 1 April. C1 stands before F2 although both were entered on 5 March,
    // because its registration date, 6 March, is the earlier one. A reversed period is stored as
    // it comes, "2024-04-01 2024-02-29", and finds nothing.
    const std::vector<Case> cases = {
        {"registru-jurnal",
         registerFields,
         true,
         {{"17.02.2024",
           "05.03.2024",
           "",
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a row too long for one line
           {"2024-02-10|F1|2024-02-10|Jurnal vanzari|Client A SRL|Customer A=Cash FactCI "
            "F1/2024-02-10 Client A SRL",
            "2024-02-29|V1|2024-02-29|Jurnal casa|~|=Supplier X ChitCs V1/2024-02-29 ",
            "2024-03-05|C1|2024-03-06|Jurnal casa|Client A SRL|Cash=Customer A ChitCs "
            "C1/2024-03-05 Client A SRL",
            "2024-03-05|F2|2024-03-07|Jurnal special|Client B SA|=Cash FactCI F2/2024-03-05 "
            "Client B SA",
            "2024-03-20|N1|2024-03-20|Jurnal din contare|~|= NotaCt N1/2024-03-20 ",
            "2024-03-25|C9|2024-03-25|Jurnal casa|~|Cash=Supplier X ChitCs C9/2024-03-25 ",
            "2024-03-31|~|~|~|~|~"}},
          // Both dates in one month: that whole month.
          {"31.01.2024",
           "01.01.2024",
           "",
           {"2024-01-31|C0|2024-01-31|Jurnal casa|~|Cash=Supplier X ChitCs C0/2024-01-31 "}},
          // A first date in a later month than the second: no rows, no message.
          {"01.04.2024", "29.02.2024", "", {}}}},
        {"profitabilitate",
         ledgerFields,
         false,
         {{"17.02.2024",
           "05.03.2024",
           "2024-02-01 2024-03-31",
           {"A1|Cheltuieli|CMD2|OB2|200|INCHISA|2024-02-01",
            "A2|Cheltuieli|CMD1|OB2|120.1|~|2024-02-01", "C5|~|~|~|40|FARACOM|2024-02-01",
            "F1|Venituri|CMD1|OB1|500|~|2024-02-01", "F2|Venituri|CMD1|OB1|300.25|~|2024-02-01"}},
          {"10.01.2024",
           "10.01.2024",
           "2024-01-01 2024-01-31",
           {"F0|Venituri|CMD1|OB1|1000|~|2024-01-01"}},
          {"01.04.2024", "29.02.2024", "2024-04-01 2024-02-29", {}}}},
        {"contare-documente",
         reviewFields,
         true,
         {{"03.03.2024",
           "17.03.2024",
           "2024-03-01 2024-03-31",
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a row too long for one line
           {"4111|A|401|X|F2|~|~|false|84.02|~|84.02|Customer A=Supplier X -FactCI F2/2024-03-05 "
            "Client B SA",
            "4111|B|5311|1|F2|MAGAZIN|Vanzare directa|false|51.02|~|51.02|=Cash -FactCI "
            "F2/2024-03-05 Client B SA",
            "4111|B|5314|2|N1|~|~|~|~|~|~|= -NotaCt N1/2024-03-20 ",
            "5311|1|401|X|C9|~|~|~|51.02|51.02|84.02|Cash=Supplier X -ChitCs C9/2024-03-25 ",
            "5311|1|4111|A|C1|~|~|true|51.02|51.02|~|Cash=Customer A -ChitCs C1/2024-03-05 Client "
            "A SRL"}},
          {"01.02.2024",
           "29.02.2024",
           "2024-02-01 2024-02-29",
           {"4111|A|5311|1|F1|ONLINE|Digital|true|51.02|~|51.02|Customer A=Cash -FactCI "
            "F1/2024-02-10 Client A SRL"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // A new window for each case, so the check on the next line sees a query that has not been
        // searched yet.
        open(c.command);
        EXPECT_FALSE(m_shown.query->isOpen()); // no query opens before the first search
        for (const Search &s : c.searches) {
            SCOPED_TRACE(std::string(s.from) + " - " + s.to);
            search(s.from, s.to);
            // Holds for the reversed periods as well: finding no rows is a valid result and not a
            // reason for a message.
            EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
            EXPECT_TRUE(m_dialogs->messages.isEmpty())
                << m_dialogs->messages.join('\n').toStdString();
            // The edits keep what the user typed.
            EXPECT_EQ(m_shown.edit("cxDateEdit1")->text(), s.from);
            EXPECT_EQ(m_shown.edit("cxDateEdit2")->text(), s.to);
            // For the register the expected text is empty, so this also proves that its searches
            // leave the shared period table alone.
            EXPECT_EQ(periodRows(), s.periodRow);
            std::vector<std::string> actual = rows(c.fields);
            std::vector<std::string> expected = s.rows;
            // Both sides are sorted as text, so the comparison still notices missing, additional
            // and duplicate rows and ignores just their order. Sorting the ordered cases too would
            // hide a lost ORDER BY.
            if (!c.ordered) {
                std::sort(actual.begin(), actual.end());
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(actual, expected);
            // Ties the grid to the query: the rows compared above must also have reached the
            // view's model, including the change to no rows at all.
            EXPECT_EQ(m_shown.analysis->view().model().rowCount(), qsizetype(expected.size()));
        }
        // Closing only hides the window: shown again, it has its last rows and dates.
        const std::vector<std::string> last = rows(c.fields);
        // The rows are read before closing and compared after showing again without a new search,
        // so a close that destroyed the window or closed its query would be noticed.
        m_shown.window->close();
        m_shown.window->show();
        EXPECT_TRUE(m_shown.query->isOpen());
        EXPECT_EQ(rows(c.fields), last);
        EXPECT_EQ(m_shown.edit("cxDateEdit1")->text(), c.searches.back().from);
    }
}

// The checks of each window in their order; a refused search writes nothing and keeps the rows.
TEST_F(JournalProfitabilityReviewTest, RefusedSearchesChangeNothing) {
    // The two dates typed and the exact lists of errors and messages they must produce. The
    // refusals arrive on different channels: the missing period as an error, the differing months
    // as a message.
    struct Refusal {
        const char *from;
        const char *to;
        QStringList errors;
        QStringList messages;
    };
    const QStringList choose = {"Alegeti Perioada Dorita!"};
    const QStringList sameMonth = {reports::sameMonthMessage};
    // The pair 31.01.2024 and 01.02.2024 lies one day apart but in two months, and 05.03.2023 and
    // 05.03.2024 share the month number but not the year; both are refused, so the check compares
    // year and month. With both dates empty the months do not differ, and the posting review goes
    // on to ask for the period.
    const std::vector<std::pair<std::string, std::vector<Refusal>>> cases = {
        {"registru-jurnal",
         {{"", "", choose, {}}, {"", "31.03.2024", choose, {}}, {"01.03.2024", "", choose, {}}}},
        {"profitabilitate",
         {{"", "", choose, {}}, {"", "31.03.2024", choose, {}}, {"01.03.2024", "", choose, {}}}},
        // The same-month check comes first: with one date empty the months differ.
        {"contare-documente",
         {{"", "", choose, {}},
          {"", "31.03.2024", {}, sameMonth},
          {"01.03.2024", "", {}, sameMonth},
          {"31.01.2024", "01.02.2024", {}, sameMonth},
          {"05.03.2023", "05.03.2024", {}, sameMonth}}},
    };
    for (const auto &[command, refusals] : cases) {
        SCOPED_TRACE(command);
        open(command);
        // A search that succeeds comes first, because "keeps the rows" can only be tested when
        // there are rows and a period to keep.
        search("01.03.2024", "31.03.2024");
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        const std::string periodBefore = periodRows();
        const std::vector<std::string> rowsBefore = rows({"nr_doc"});
        // With an empty result the later comparisons would hold for a window that had lost its
        // rows, so the test stops here instead.
        ASSERT_FALSE(rowsBefore.empty());
        for (const Refusal &refusal : refusals) {
            SCOPED_TRACE(std::string(refusal.from) + " - " + refusal.to);
            search(refusal.from, refusal.to);
            // Whole lists are compared, so an additional error or a second message also fails, as
            // does the right text on the wrong channel.
            EXPECT_EQ(m_dialogs->errors, refusal.errors);
            EXPECT_EQ(m_dialogs->messages, refusal.messages);
            // The period is compared with its state after the good search, not after the last
            // refusal, so a change made by one refusal keeps showing in those that follow.
            EXPECT_EQ(periodRows(), periodBefore);
            EXPECT_TRUE(m_shown.query->isOpen());
            EXPECT_EQ(rows({"nr_doc"}), rowsBefore);
        }
    }
}

// The footer and every group footer sum the rows that pass the filter row, as the database sums
// them; the posting review shows its sums as ",0.00;-,0.00".
TEST_F(JournalProfitabilityReviewTest, SumsOfFilteredAndGroupedRowsAgreeWithTheDatabase) {
    // One filter, one grouping and the SQL that must reach the same sums without the grid. The
    // condition in the SQL has to say the same as the filter text; change one and the other has to
    // follow.
    struct Case {
        std::string command;
        const char *from;
        const char *to;
        const char *filterField;
        const char *filterText;
        const char *groupField;
        // Per group: the group's value k (as text, "" for none) and the sums s1, s2, ... in the
        // order of the definition's group summaries.
        const char *sql;
    };
    // In the register, credit currency RON leaves out note N1, which is in EUR. Group 5314 then
    // holds just the leap-day entry, with 497.5 for valoare_lei and val_mon_cr but 100 for
    // val_mon_db, so mixed-up columns would show. In the ledger, ">100" drops the line of 40 and
    // leaves 200 + 120.1 = 320.1 for expenses and 500 + 300.25 = 800.25 for revenues. The same
    // case without a filter brings the 40 back as a group of its own, whose value is null.
    const Case cases[] = {
        {"registru-jurnal", "01.02.2024", "31.03.2024", "moneda_cr", "RON", "conts_db",
         "select coalesce(conts_db, '') k, sum(valoare_lei) s1, sum(val_mon_cr) s2, "
         "sum(val_mon_db) s3 "
         "from reg_jurnal where data_reg_jurnal between '2024-02-01' and '2024-03-31' "
         "and moneda_cr = 'RON' group by 1"},
        {"profitabilitate", "01.02.2024", "31.03.2024", "valoare_lei", ">100", "chelt_ven",
         "select coalesce(g.chelt_ven, '') k, sum(r.valoare_lei) s1 from postc_rulaj r "
         "left join gr_chelt_ven_postc g using (gr_chelt_ven_postc) "
         "where r.data_doc between '2024-02-01' and '2024-03-31' "
         "and not r.da_nu_regie_repartizata and r.valoare_lei > 100 group by 1"},
        {"profitabilitate", "01.02.2024", "31.03.2024", "valoare_lei", "", "chelt_ven",
         "select coalesce(g.chelt_ven, '') k, sum(r.valoare_lei) s1 from postc_rulaj r "
         "left join gr_chelt_ven_postc g using (gr_chelt_ven_postc) "
         "where r.data_doc between '2024-02-01' and '2024-03-31' "
         "and not r.da_nu_regie_repartizata group by 1"},
        {"contare-documente", "01.03.2024", "31.03.2024", "tip_doc", "FactCI", "conts",
         "select conts k, sum(valoare) s1, sum(valoare_coresp) s2, sum(valoare_lei) s3 "
         "from doc_contare "
         "where data_doc between '2024-03-01' and '2024-03-31' and tip_doc = 'FactCI' "
         "group by 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " " + c.filterText);
        open(c.command);
        search(c.from, c.to);
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        toolkit::grid::GridEngine &engine = m_shown.engine();
        // Sets the text as the filter row would hold it, comparison sign included. The empty text
        // of the third case leaves all rows in.
        engine.setFilterText(engine.columnIndex(c.filterField), c.filterText);
        const int groupColumn = engine.columnIndex(c.groupField);
        // Grouping by one column replaces any grouping the form brings along, so the groups
        // correspond to the "group by 1" of the SQL.
        engine.setGroupColumns({groupColumn});

        const std::size_t items = engine.groupSummaries().size();
        // The loops below use one count for both lists, so it has to be the same for group and
        // footer summaries before anything is indexed.
        ASSERT_EQ(engine.footerSummaries().size(), items);
        // The database's sums per group value, in the order of the group summaries.
        std::map<std::string, std::vector<double>> expected;
        // The rows come back as one JSON text because the database helper returns a single value.
        // Without coalesce, a query without groups would give null instead of an empty array.
        const QJsonArray groups
            = QJsonDocument::fromJson(
                  QByteArray::fromStdString(m_database.scalar(
                      "select coalesce(json_agg(x), '[]') from (" + std::string(c.sql) + ") x")))
                  .array();
        for (const QJsonValue group : groups) {
            const QJsonObject sums = group.toObject();
            // Looking up the key creates its entry, and the loop then fills it with s1, s2 and so
            // on. The position in the vector is thus the index of the group summary, which the
            // comparisons below rely on.
            std::vector<double> &values = expected[sums.value("k").toString().toStdString()];
            for (std::size_t item = 0; item < items; ++item)
                values.push_back(sums.value(QStringLiteral("s%1").arg(item + 1)).toDouble());
        }
        // Checked before the groups are walked: together with the lookup of each key, equal counts
        // show that the grid has no group too many and none missing.
        ASSERT_EQ(engine.groupCount(), int(expected.size()));
        for (int group = 0; group < engine.groupCount(); ++group) {
            // A group does not carry its value as text, so it is read from one of the group's rows
            // in the query. Null becomes "", the same key that coalesce gives it in the SQL.
            const QVariant key
                = m_shown.query->data().value(std::size_t(engine.group(group).sampleRow),
                                              m_shown.query->fieldIndex(c.groupField));
            const std::string keyText = key.isNull() ? "" : key.toString().toStdString();
            SCOPED_TRACE("group " + keyText);
            // Has to come before expected[keyText] is used, since that would quietly add an empty
            // vector for an unknown key and then be read out of its range.
            ASSERT_TRUE(expected.count(keyText));
            for (std::size_t item = 0; item < items; ++item) {
                const QString field = engine.groupSummaries()[item].sourceField();
                const auto value = engine.groupValue(group, int(item));
                // A summary can be without a value, and reading an empty optional is undefined, so
                // the test stops here rather than going on to the comparison.
                ASSERT_TRUE(value.has_value()) << field.toStdString();
                // The grid and the database may add in a different order and with different number
                // types. Values such as 120.1 have no exact binary form, so a tiny difference is
                // allowed.
                EXPECT_NEAR(*value, expected[keyText][item], 1e-9) << field.toStdString();
            }
        }
        for (std::size_t item = 0; item < items; ++item) {
            const QString field = engine.footerSummaries()[item].sourceField();
            // The footer may list the same fields in another order than the group footers.
            std::size_t groupItem = 0;
            // Finds the group summary of the same field; it relies on each footer field being
            // among the group summaries too.
            while (engine.groupSummaries()[groupItem].sourceField() != field)
                ++groupItem;
            // The expected footer is the sum over the database's groups, so one query serves for
            // both levels. For the filtered ledger that is 320.1 + 800.25 = 1120.35.
            double sum = 0;
            for (const auto &[key, sums] : expected)
                sum += sums[groupItem];
            const auto value = engine.footerValue(int(item));
            ASSERT_TRUE(value.has_value()) << field.toStdString();
            EXPECT_NEAR(*value, sum, 1e-9) << field.toStdString();
        }
    }
    // The posting review writes its sums with thousands separators and two decimals.
    toolkit::grid::GridEngine &engine = m_shown.engine();
    // The window is still the one of the last case, filtered to FactCI and grouped by conts, so
    // the posting review has to stay last in the table. Its two lines of March give 1234.5 + 50.25
    // = 1284.75, which the Romanian locale writes with a point for thousands and a comma for
    // decimals.
    EXPECT_EQ(engine.footerText(engine.columnIndex("valoare_lei")), "1.284,75");
    // Both lines are on account 4111, so there is one group and its footer equals the total. The
    // check also makes index 0 valid for the next line.
    ASSERT_EQ(engine.groupCount(), 1);
    EXPECT_EQ(engine.groupFooterText(0, engine.columnIndex("valoare_coresp")), "1.284,75");
}

// Every export of the three windows, its dialog and what the window shows afterwards; the files
// are compared with files checked by hand (four-digit years, the captions of the posting
// review). The command line writes the same bytes for the same period.
TEST_F(JournalProfitabilityReviewTest, EachExportWritesItsFileAndTheCommandLineTheSame) {
    // Describes one export button: what its save dialog must offer, what file must result and how
    // the window reports it. The field commandLine holds the additional arguments that ask the
    // command line for the same format.
    struct Case {
        std::string command;
        const char *from;
        const char *to;
        const char *button;
        const char *proposal;
        const char *filter;
        const char *golden; // in the analysis's tests folder; "" for a workbook
        bool pathAndOk;     // the status bar gets the path and "ok" is shown
        QStringList commandLine;
    };
    // The register's two buttons write different layouts under the same proposed name, so they
    // need separate expected files. Where commandLine is empty, no format is named, and the
    // command line's default must be what the window's button writes.
    const Case cases[] = {
        {"registru-jurnal",
         "01.03.2024",
         "31.03.2024",
         "cxButton3",
         "AnalizaRegistruJurnal.csv",
         "*.csv",
         "u_frmAnalizaRegistruJurnal/export-grid.csv",
         true,
         {"--format", "csv"}},
        {"registru-jurnal",
         "01.03.2024",
         "31.03.2024",
         "cxButton4",
         "AnalizaRegistruJurnal.csv",
         "*.csv",
         "u_frmAnalizaRegistruJurnal/export-all-rows.csv",
         true,
         {"--format", "all-rows"}},
        {"profitabilitate",
         "01.02.2024",
         "31.03.2024",
         "cxButton3",
         "AnalizaProfitabilitate.csv",
         "*.csv",
         "u_frmAnaliza_Profitabilitate/export-text.csv",
         false,
         {}},
        {"contare-documente",
         "01.03.2024",
         "31.03.2024",
         "cxButton3",
         "ContareDocumente.csv",
         "*.csv",
         "u_frmContareDocumente/export-text.csv",
         false,
         {}},
        {"contare-documente",
         "01.03.2024",
         "31.03.2024",
         "cxButton4",
         "ContareDocumente.xlsx",
         "*.xlsx",
         "",
         false,
         {"--format", "xlsx"}},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " " + c.button);
        open(c.command);
        search(c.from, c.to);
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        // search() does not clear these two lists, so without this the exact comparison below
        // would also see the dialogs of the case before.
        m_dialogs->saveFilters.clear();
        m_dialogs->saveProposals.clear();

        // Cancelled: nothing written, nothing shown.
        QTest::mouseClick(m_shown.button(c.button), Qt::LeftButton);
        // No answer has been queued for the save dialog at this point, which counts as cancelling
        // it. The dialog itself must still have appeared, once, with its filter and its proposed
        // name.
        EXPECT_EQ(m_dialogs->saveFilters, QStringList({c.filter}));
        EXPECT_EQ(m_dialogs->saveProposals,
                  QStringList({QStringLiteral("/home/operator/Documents/") + c.proposal}));
        EXPECT_TRUE(m_dialogs->messages.isEmpty());

        // Command and button together make the name unique in the shared folder, so a file left by
        // an earlier case cannot pass for the output of this one.
        const QString path = folder.filePath(QString::fromStdString(c.command) + "-" + c.button
                                             + (c.golden[0] ? ".csv" : ".xlsx"));
        // Queued before the second click, because the dialog asks for its answer during the click.
        m_dialogs->saveAnswers.push_back(path);
        QTest::mouseClick(m_shown.button(c.button), Qt::LeftButton);
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        // The exports of the ledger and the posting review finish without a word: no message, and
        // a status bar that stays empty.
        EXPECT_EQ(m_dialogs->messages, c.pathAndOk ? QStringList({"ok"}) : QStringList());
        EXPECT_EQ(m_shown.analysis->statusText(), c.pathAndOk ? path : QString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        if (c.golden[0]) {
            const QString goldenPath = QStringLiteral(JYR_ANALYSIS_TESTS "/") + c.golden;
            // With JYR_UPDATE_GOLDEN set to any text, the window's output replaces the expected
            // file first, and the comparison below then holds by itself. Such a run proves
            // nothing, so the changed files have to be read through before they are kept.
            if (!qEnvironmentVariableIsEmpty("JYR_UPDATE_GOLDEN")) {
                QFile update(goldenPath);
                // Opening for writing also empties the old file. The object ends with this block,
                // which closes the file and writes it out before it is read again below.
                ASSERT_TRUE(update.open(QIODevice::WriteOnly));
                update.write(written);
            }
            QFile golden(goldenPath);
            ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
            EXPECT_EQ(written.toStdString(), golden.readAll().toStdString());
        } else {
            // Only the signature that starts a ZIP archive is checked, as an xlsx workbook is such
            // an archive.
            EXPECT_TRUE(written.startsWith("PK\x03\x04")); // a workbook: the writer's own tests
        }

        // The command line: the same definition, the same period, the same file.
        if (!c.golden[0])
            continue;
        const QString output = folder.filePath(QString::fromStdString(c.command) + "-cli.csv");
        // The window takes dates as 01.03.2024 and the command line as 2024-03-01, so the same
        // case is converted and both runs search the same period. The operator and the password
        // line passed below are those of the fixture.
        const QStringList arguments
            = QStringList{"export",
                          QString::fromStdString(c.command),
                          "--from",
                          QDate::fromString(c.from, "dd.MM.yyyy").toString(Qt::ISODate),
                          "--to",
                          QDate::fromString(c.to, "dd.MM.yyyy").toString(Qt::ISODate),
                          "--operator",
                          "ana",
                          "--output",
                          output}
              + c.commandLine;
        QString errorText;
        // Tested before the file is opened, with the run's own messages attached, so a refused
        // export is reported with its reason and not just as a missing file.
        EXPECT_EQ(runCommandLine(arguments, "ana456\n", errorText), reports::Written)
            << errorText.toStdString();
        QFile fromCommandLine(output);
        ASSERT_TRUE(fromCommandLine.open(QIODevice::ReadOnly));
        // The whole content is compared, separators and line ends included. The window was neither
        // filtered nor grouped by the test, so both start from the same rows in the same state.
        EXPECT_EQ(fromCommandLine.readAll().toStdString(), written.toStdString());
    }
}

// A database error while the query opens: the server's message, the query closed, the grid
// empty; once the database is mended the next search works. The ledger's query opens only when
// the view gives every one of its fifty columns.
TEST_F(JournalProfitabilityReviewTest, ADatabaseErrorLeavesAnEmptyGridAndTheNextSearchWorks) {
    // Two pieces of SQL that must cancel each other out: the same database is used after mendIt,
    // by the repeated search and by the cases that follow.
    struct Case {
        std::string command;
        const char *breakIt;
        const char *mendIt;
        const char *message;
    };
    // Renaming a table breaks a query that names it, and the server's error then quotes the name.
    // The ledger's case is different: its view is replaced by one with the same columns except
    // companie_emitenta, so the server has nothing to object to and the error comes from looking
    // up the field. The new view needs its own grant, as it does not take over the rights of the
    // renamed one, and it must be dropped before the old view can have its name back.
    const Case cases[] = {
        {"registru-jurnal", "alter table conta_lang rename to conta_lang_old",
         "alter table conta_lang_old rename to conta_lang", "\"conta_lang\""},
        {"profitabilitate",
         "alter view view_postc_rulaj_det rename to view_postc_rulaj_det_full;"
         "do $$ begin execute (select 'create view view_postc_rulaj_det as select '"
         " || string_agg(quote_ident(column_name), ', ' order by ordinal_position)"
         " || ' from view_postc_rulaj_det_full' from information_schema.columns"
         " where table_name = 'view_postc_rulaj_det_full' and column_name <> 'companie_emitenta');"
         " end $$;"
         "grant select on view_postc_rulaj_det to jyr;",
         "drop view view_postc_rulaj_det;"
         "alter view view_postc_rulaj_det_full rename to view_postc_rulaj_det;",
         "Field 'companie_emitenta' not found"},
        {"contare-documente", "alter table canal_vanzare rename to canal_vanzare_old",
         "alter table canal_vanzare_old rename to canal_vanzare", "\"canal_vanzare\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        open(c.command);
        search("01.03.2024", "31.03.2024");
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        // Taken while the database is whole and required to be above zero, so that the empty grid
        // after the error is a real change and the recovery has something to be measured by.
        const qsizetype rowCount = m_shown.query->rowCount();
        ASSERT_GT(rowCount, 0);

        m_database.execute(c.breakIt);
        search("01.03.2024", "31.03.2024");
        // One failure must lead to one error dialog; the check also has to come before front(),
        // which needs a list that is not empty.
        ASSERT_EQ(m_dialogs->errors.size(), 1);
        EXPECT_TRUE(m_dialogs->errors.front().contains(c.message))
            << m_dialogs->errors.front().toStdString();
        EXPECT_FALSE(m_shown.query->isOpen());
        // The rows of the good search must be gone as well: old rows left standing under a period
        // that failed to load would look like its result.
        EXPECT_EQ(m_shown.analysis->view().model().rowCount(), 0);

        // The window is not opened anew, so the next search shows that the error left the
        // connection and the query usable.
        m_database.execute(c.mendIt);
        search("01.03.2024", "31.03.2024");
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        EXPECT_EQ(m_shown.query->rowCount(), rowCount);
        EXPECT_EQ(m_shown.analysis->view().model().rowCount(), rowCount);
    }
}

// The command line's exit codes for each analysis: refusals as bad input, a wrong password as a
// refused login, a file that cannot be written as a failure.
TEST_F(JournalProfitabilityReviewTest, CommandLineExitCodes) {
    QTemporaryDir folder;
    // The arguments of one run and its outcome. An empty message asks for no particular text,
    // since every string contains the empty one.
    struct Case {
        const char *command;
        const char *from;
        const char *to;
        const char *password;
        bool intoAMissingFolder;
        int code;
        QString message;
    };
    // Each analysis gets a run that succeeds, a refused period, a refused login and a file that
    // cannot be created. The posting review has two refused periods, because its check for the
    // same month is separate from the one for missing dates. Its 2024-01-31 to 2024-02-01 is
    // refused here with the same text that the window shows.
    const Case cases[] = {
        {"registru-jurnal", "2024-02-17", "2024-03-05", "ana456", false, reports::Written, ""},
        {"registru-jurnal", "", "2024-03-05", "ana456", false, reports::BadInput,
         "Alegeti Perioada Dorita!"},
        {"registru-jurnal", "2024-03-01", "2024-03-31", "ana457", false, reports::LoginRefused,
         "Eroare la conectare"},
        {"registru-jurnal", "2024-03-01", "2024-03-31", "ana456", true, reports::Failed, ""},
        {"profitabilitate", "2024-02-17", "2024-03-05", "ana456", false, reports::Written, ""},
        {"profitabilitate", "2024-02-17", "", "ana456", false, reports::BadInput,
         "Alegeti Perioada Dorita!"},
        {"profitabilitate", "2024-03-01", "2024-03-31", "", false, reports::LoginRefused,
         "Eroare la conectare"},
        {"profitabilitate", "2024-03-01", "2024-03-31", "ana456", true, reports::Failed, ""},
        {"contare-documente", "2024-03-03", "2024-03-17", "ana456", false, reports::Written, ""},
        {"contare-documente", "2024-01-31", "2024-02-01", "ana456", false, reports::BadInput,
         reports::sameMonthMessage},
        {"contare-documente", "", "", "ana456", false, reports::BadInput,
         "Alegeti Perioada Dorita!"},
        {"contare-documente", "2024-03-01", "2024-03-31", "x", false, reports::LoginRefused,
         "Eroare la conectare"},
        {"contare-documente", "2024-03-01", "2024-03-31", "ana456", true, reports::Failed, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.from + " " + c.to + " " + c.password);
        // The command line is expected not to create the missing folder, so writing there has to
        // fail although period and password are right.
        const QString output = c.intoAMissingFolder ? folder.filePath("no-such-folder/out.csv")
                                                    : folder.filePath("out.csv");
        // The cases share one file name. Without the removal, the file of an earlier successful
        // run would still be there, and the check for its existence would say nothing about this
        // run.
        QFile::remove(folder.filePath("out.csv"));
        QString errorText;
        // The period is passed on even when empty, so "--from" is followed by an empty argument
        // and it is the analysis's own check that answers, with the message known from the window.
        const int code = runCommandLine({"export", c.command, "--from", c.from, "--to", c.to,
                                         "--operator", "ana", "--output", output},
                                        QByteArray(c.password) + "\n", errorText);
        EXPECT_EQ(code, c.code) << errorText.toStdString();
        EXPECT_TRUE(errorText.contains(c.message)) << errorText.toStdString();
        // Ties the file to the exit code in both directions: a successful run leaves one, and a
        // refused or failed run must not leave even an empty one.
        EXPECT_EQ(QFile::exists(folder.filePath("out.csv")), c.code == reports::Written);
        if (c.code == reports::Failed) {
            // The text of a write failure is not fixed in the table, but the user has to be told
            // something.
            EXPECT_FALSE(errorText.isEmpty());
        }
    }
}
