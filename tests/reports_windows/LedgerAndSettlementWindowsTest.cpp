#include "WindowTestBase.h"

#include <grid/engine/GridEngine.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>
#include <reports/core/ReportingPeriod.h>
#include <reports/u_frmAnalizaPostcalcul/u_frmAnalizaPostcalcul.h>
#include <reports/u_frmCheltVenPeComenziFaraRegii/u_frmCheltVenPeComenziFaraRegii.h>
#include <reports/u_frmVerifDecontTurism/u_frmVerifDecontTurism.h>
#include <widgets/DateEdit.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

using toolkit::grid::GridEngine;

// Two orders (PRJ-A with a location, PRJ-B without one) and two tourism settlements; cost
// objects with no, one and two hyphens, with and without a partner; ledger groups of expense,
// revenue and another kind; issuers with and without a location. The ledger rows are keyed
// "nr_doc/scv" below; N3/1 is an allocated overhead, which the ledger view leaves out.
const char *const fixture = R"(
insert into partener (partener) values ('Client Alfa SRL');
insert into emitent (emitent, den_emitent, loc) values ('ION', 'Ion Pop', 'CLJ'),
    ('FARALOC', 'Fara loc', null);
insert into tip_doc (tip_doc, den_tip_doc) values ('FACT', 'Factura'), ('NC', 'Nota contabila');
insert into com_int (com_int, loc, gr_com_int, da_nu_decont_turism) values
    ('PRJ-A', 'BUC', 'PROIECT', false), ('PRJ-B', null, 'PROIECT', false),
    ('DT-02', 'BUC', 'TURISM', true), ('DT-01', 'CLJ', 'TURISM', true);
insert into gr_chelt_ven_postc values ('CH', 'Cheltuieli', null, 'Cheltuieli', true),
    ('VEN', 'Venituri', null, 'Venituri', false), ('TRF', 'Transfer', null, 'Transfer', false);
insert into obiect_urm_chelt (nr_obiect, tip_obiect_urm_chelt, tip_obiect_urm_chelt_grupa,
                              tip_obiect_urm_chelt_subgrupa, partener, magazie) values
    ('A12', 'VEHICUL', 'MIJLOACE FIXE', 'TRANSPORT', null, 'M01'),
    ('A12-7', 'VEHICUL', 'MIJLOACE FIXE', 'TRANSPORT', 'Client Alfa SRL', 'M02'),
    ('A12-7-3', 'UTILAJ', 'MIJLOACE FIXE', 'REVIZII', null, null);
insert into articol (articol, den_articol, proc_tva_articol) values ('PACHET', 'Pachet', 19),
    ('CAZARE', 'Cazare', 9);
insert into doc (data_doc, tip_doc, nr_doc, partener, emitent) values
    ('2024-03-05', 'FACT', 'F1', 'Client Alfa SRL', 'ION'), ('2024-03-06', 'NC', 'N1', null, 'FARALOC'),
    ('2024-03-08', 'NC', 'N2', null, 'ION'), ('2024-03-10', 'FACT', 'F2', null, 'ION'),
    ('2024-03-20', 'FACT', 'F3', null, 'ION'), ('2024-04-02', 'FACT', 'F9', null, 'ION');
insert into postc_rulaj (data_doc, tip_doc, nr_doc, scv, explicatie, articol, detaliu_articol,
                         com_int, nr_obiect, gr_chelt_ven_postc, valoare_lei,
                         da_nu_regie_repartizata) values
    ('2024-03-05', 'FACT', 'F1', 1, 'Piese', 'ART1', 'D1', 'PRJ-A', 'A12-7-3', 'CH', 100, false),
    ('2024-03-05', 'FACT', 'F1', 2, 'Vanzare', 'ART2', null, 'PRJ-A', 'A12-7', 'VEN', 250, false),
    ('2024-03-05', 'FACT', 'F1', 3, 'Service', null, null, 'PRJ-B', 'A12', 'CH', null, false),
    ('2024-03-06', 'NC', 'N1', 1, null, null, null, 'PRJ-B', 'A12', 'TRF', 40, false),
    ('2024-03-06', 'NC', 'N1', 2, 'Fara grupa', 'ART4', 'D4', 'PRJ-B', null, null, 30, false),
    ('2024-03-31', 'NC', 'N3', 1, 'Regie', null, null, 'PRJ-A', null, 'CH', 999, true),
    ('2024-04-02', 'FACT', 'F9', 1, 'Aprilie', 'ART1', 'D1', 'PRJ-A', 'A12-7-3', 'CH', 1500.25, false);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, com_int, gr_chelt_ven_postc, moneda,
                     valoare, valoare_lei, proc_tva_poz, tip_tratare_tva) values
    ('2024-03-05', 'FACT', 'F1', 3, 'PACHET', 'DT-02', 'VEN', 'RON', 10.5, 10.5, null, 'INCLUS'),
    ('2024-03-05', 'FACT', 'F1', 4, 'PACHET', 'DT-01', 'VEN', 'RON', 1000, 1000, 19, 'INCLUS'),
    ('2024-03-06', 'NC', 'N1', 3, 'CAZARE', 'DT-01', 'CH', 'RON', 200, 200, null, 'NORMAL'),
    ('2024-03-08', 'NC', 'N2', 1, 'CAZARE', 'DT-02', 'CH', 'RON', 20.25, 20.25, 9, 'INCLUS'),
    ('2024-03-10', 'FACT', 'F2', 1, 'PACHET', 'DT-02', 'VEN', 'RON', 5, 5, null, 'INCLUS'),
    ('2024-03-20', 'FACT', 'F3', 1, 'PACHET', 'DT-01', 'VEN', 'RON', 34.5, 34.5, null, 'INCLUS'),
    ('2024-03-20', 'FACT', 'F3', 2, 'PACHET', 'PRJ-A', 'VEN', 'RON', 7777, 7777, null, 'NORMAL'),
    ('2024-04-02', 'FACT', 'F9', 1, 'PACHET', 'DT-01', 'VEN', 'RON', 60, 60, null, 'INCLUS');
)";

enum class Analysis { CheltVen, VerifDecont, Postcalcul };

const char *nameOf(Analysis analysis) {
    switch (analysis) {
    case Analysis::CheltVen:
        return "chelt-ven-comenzi";
    case Analysis::VerifDecont:
        return "verificare-decont-turism";
    case Analysis::Postcalcul:
        return "postcalcul";
    }
    return "";
}

// What the tests reach in each window: its date edits, "Cauta", its query and grid.
struct Face {
    QWidget *window = nullptr;
    const reports::AnalysisWindow *analysis = nullptr;
    toolkit::DateEdit *from = nullptr;
    toolkit::DateEdit *to = nullptr;
    QAbstractButton *cauta = nullptr;
    toolkit::db::Query *query = nullptr;

    GridEngine &engine() const { return analysis->view().engine(); }
};

template<typename Window>
Face faceOf(Window &window, toolkit::db::Query &query) {
    return {&window,
            &window.analysis(),
            window.ui().cxDateEdit1,
            window.ui().cxDateEdit2,
            window.ui().cxButton1,
            &query};
}

class LedgerAndSettlementWindowsTest : public WindowTestBase {
protected:
    LedgerAndSettlementWindowsTest() {
        // The footers as an accountant here reads them.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        m_database.execute(fixture);
        m_cheltVen = std::make_unique<TfrmCheltVenPeComenziFaraRegii>();
        m_verifDecont = std::make_unique<TfrmVerifDecontTurism>();
        m_postcalcul = std::make_unique<TfrmAnalizaPostcalcul>();
        for (QWidget *window : {(QWidget *)m_cheltVen.get(), (QWidget *)m_verifDecont.get(),
                                (QWidget *)m_postcalcul.get()}) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
    }
    ~LedgerAndSettlementWindowsTest() override {
        m_postcalcul.reset();
        m_verifDecont.reset();
        m_cheltVen.reset();
        QLocale::setDefault(QLocale::c());
    }

    Face face(Analysis analysis) const {
        switch (analysis) {
        case Analysis::CheltVen:
            return faceOf(*m_cheltVen, m_cheltVen->dsPostcalculRulaj);
        case Analysis::VerifDecont:
            return faceOf(*m_verifDecont, m_verifDecont->dsViewVerifTvaInclus);
        case Analysis::Postcalcul:
            break;
        }
        return faceOf(*m_postcalcul, m_postcalcul->dsViewPostcRulDet);
    }

    static void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // The typed text is taken as when the edit is left (Enter in the second date edit would
        // search by itself).
        Q_EMIT edit->editingFinished();
    }
    void search(Analysis analysis, const QString &from, const QString &to) {
        const Face window = face(analysis);
        type(window.from, from);
        type(window.to, to);
        QTest::mouseClick(window.cauta, Qt::LeftButton);
    }
    void searchWithoutErrors(Analysis analysis, const QString &from, const QString &to) {
        m_dialogs->errors.clear();
        search(analysis, from, to);
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    }

    // The reporting period rows of every session, as "first last" each.
    std::string periodRows() const {
        return m_database.scalar("select coalesce(string_agg(data_incep || ' ' || "
                                 "coalesce(data_sf::text, '-'), ', '), '') "
                                 "from data_list_sesiune");
    }

    // The rows of a window's query by their key "nr_doc/scv", in the query's order.
    static std::vector<QString> keys(const Face &window) {
        std::vector<QString> result;
        const toolkit::db::Query &query = *window.query;
        for (qsizetype row = 0; row < query.rowCount(); ++row)
            result.push_back(text(query, row, "nr_doc") + "/" + text(query, row, "scv"));
        return result;
    }
    static QVariant value(const toolkit::db::Query &query, qsizetype row, const char *field) {
        return query.data().value(std::size_t(row), query.fieldIndex(field));
    }
    static QString text(const toolkit::db::Query &query, qsizetype row, const char *field) {
        return value(query, row, field).toString();
    }
    static qsizetype rowOf(const toolkit::db::Query &query, const QString &key) {
        for (qsizetype row = 0; row < query.rowCount(); ++row) {
            if (text(query, row, "nr_doc") + "/" + text(query, row, "scv") == key)
                return row;
        }
        return -1;
    }

    std::unique_ptr<TfrmCheltVenPeComenziFaraRegii> m_cheltVen;
    std::unique_ptr<TfrmVerifDecontTurism> m_verifDecont;
    std::unique_ptr<TfrmAnalizaPostcalcul> m_postcalcul;
};

// Each search writes the period of its window's variant and shows exactly that period's rows:
// whole months for the ledger windows, the days as typed for the settlements, rows in the
// order of each query (the order windows: the settlement's lines by document type, date and
// number; the cost objects' by type, number, article and document; the order ledger as the
// view yields it).
TEST_F(LedgerAndSettlementWindowsTest, EachSearchWritesItsPeriodAndShowsThatPeriodsRows) {
    struct Case {
        Analysis analysis;
        const char *from;
        const char *to;
        const char *periodRow;
        std::vector<QString> rows;
        bool ordered;
    };
    const Case cases[] = {
        {Analysis::CheltVen,
         "03.03.2024",
         "17.03.2024",
         "2024-03-01 2024-03-31",
         {"F1/1", "F1/2", "F1/3", "N1/1", "N1/2"},
         false},
        {Analysis::CheltVen, "01.04.2024", "30.04.2024", "2024-04-01 2024-04-30", {"F9/1"}, false},
        {Analysis::VerifDecont,
         "05.03.2024",
         "20.03.2024",
         "2024-03-05 2024-03-20",
         {"F1/4", "F3/1", "N1/3", "F1/3", "F2/1", "N2/1"},
         true},
        {Analysis::VerifDecont,
         "06.03.2024",
         "10.03.2024",
         "2024-03-06 2024-03-10",
         {"N1/3", "F2/1", "N2/1"},
         true},
        {Analysis::Postcalcul,
         "17.02.2024",
         "05.03.2024",
         "2024-02-01 2024-03-31",
         {"N1/2", "F1/1", "N1/1", "F1/3", "F1/2"},
         true},
        {Analysis::Postcalcul,
         "17.03.2024",
         "05.04.2024",
         "2024-03-01 2024-04-30",
         {"N1/2", "F1/1", "F9/1", "N1/1", "F1/3", "F1/2"},
         true},
        // A first month after the second is written as it is and gives no rows.
        {Analysis::Postcalcul, "01.04.2024", "31.03.2024", "2024-04-01 2024-03-31", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.analysis)) + " " + c.from + " " + c.to);
        const Face window = face(c.analysis);
        searchWithoutErrors(c.analysis, c.from, c.to);
        EXPECT_EQ(periodRows(), c.periodRow);
        std::vector<QString> rows = keys(window);
        std::vector<QString> expected = c.rows;
        if (!c.ordered) {
            std::sort(rows.begin(), rows.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(window.engine().filteredRowCount(), qsizetype(c.rows.size()));
        // The search never moves the date edits.
        EXPECT_EQ(window.from->text(), c.from);
        EXPECT_EQ(window.to->text(), c.to);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The settlement check closes its own period query again; the shared one stays open.
    EXPECT_FALSE(m_verifDecont->dsDataList.isOpen());
    EXPECT_TRUE(m_dm->dsDataList.isOpen());
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
}

// The worked cases of the post-calculation analysis, with the order ledger's split of the same
// cost object numbers: how each value is taken as expense, revenue and profit, the cost object
// number and its pieces, the object's own flag, the article text and the location.
TEST_F(LedgerAndSettlementWindowsTest, PostcalculationWorkedCases) {
    struct Row {
        const char *key;
        const char *loc; // nullptr: null
        const char *nrObiect;
        const char *piece1; // nullptr: null
        const char *piece2;
        const char *tip;
        bool propriu;
        const char *partenerOb;
        const char *articol;
        double cheltuiala;
        double venit;
        double profit;
    };
    const Row rows[] = {
        // 100 lei of expenses; a cost object in three parts gives its first two.
        {"F1/1", "BUC", "A12-7-3", "A12", "7", "UTILAJ", true, nullptr, "ART1 D1", 100, 0, -100},
        // 250 lei of revenues; a partner's cost object; an article without detail shows the
        // explanation.
        {"F1/2", "BUC", "A12-7", "A12", "7", "VEHICUL", false, "Client Alfa SRL", "Vanzare", 0, 250,
         250},
        // No value: 0 in all three; no location, the issuer's (CLJ); a number without hyphen.
        {"F1/3", "CLJ", "A12", "A12", "", "VEHICUL", true, nullptr, "Service", 0, 0, 0},
        // Another kind than expense or revenue: its value as profit; neither location nor
        // article nor explanation.
        {"N1/1", nullptr, "A12", "A12", "", "VEHICUL", true, nullptr, "-fara art/explic", 0, 0, 40},
        // No group, so no kind; no cost object.
        {"N1/2", nullptr, "-", nullptr, nullptr, "-", true, nullptr, "ART4 D4", 0, 0, 30},
    };
    searchWithoutErrors(Analysis::Postcalcul, "01.03.2024", "31.03.2024");
    searchWithoutErrors(Analysis::CheltVen, "01.03.2024", "31.03.2024");
    const toolkit::db::Query &postcalcul = m_postcalcul->dsViewPostcRulDet;
    const toolkit::db::Query &orders = m_cheltVen->dsPostcalculRulaj;
    const auto expectText = [](const QVariant &actual, const char *expected) {
        if (!expected)
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
        else
            EXPECT_EQ(actual.toString(), QString::fromUtf8(expected));
    };
    ASSERT_EQ(postcalcul.rowCount(), qsizetype(std::size(rows)));
    for (const Row &expected : rows) {
        SCOPED_TRACE(expected.key);
        const qsizetype row = rowOf(postcalcul, expected.key);
        ASSERT_GE(row, 0);
        expectText(value(postcalcul, row, "loc"), expected.loc);
        expectText(value(postcalcul, row, "nr_obiect"), expected.nrObiect);
        expectText(value(postcalcul, row, "nr_obiect_1"), expected.piece1);
        expectText(value(postcalcul, row, "nr_obiect_2"), expected.piece2);
        expectText(value(postcalcul, row, "tip_obiect_urm_chelt"), expected.tip);
        EXPECT_EQ(value(postcalcul, row, "da_nu_propriu").toBool(), expected.propriu);
        expectText(value(postcalcul, row, "partener_ob"), expected.partenerOb);
        expectText(value(postcalcul, row, "articol"), expected.articol);
        EXPECT_EQ(value(postcalcul, row, "val_cheltuiala").toDouble(), expected.cheltuiala);
        EXPECT_EQ(value(postcalcul, row, "val_venit").toDouble(), expected.venit);
        EXPECT_EQ(value(postcalcul, row, "val_profit").toDouble(), expected.profit);

        const qsizetype orderRow = rowOf(orders, expected.key);
        ASSERT_GE(orderRow, 0);
        expectText(value(orders, orderRow, "nr_obiect_1"), expected.piece1);
        expectText(value(orders, orderRow, "nr_obiect_2"), expected.piece2);
    }
}

// A group's kind holds at most 15 characters, so no kind names both an expense and a revenue.
// The query's rule for such a kind is seen on a database whose column was widened: the value
// counts as expense and as revenue, and minus the value as profit.
TEST_F(LedgerAndSettlementWindowsTest, AKindHoldingBothWordsCountsAsExpenseAndRevenue) {
    m_database.execute(R"(
do $$
declare
    definition text := pg_get_viewdef('view_postc_rulaj_det');
    settlements text := pg_get_viewdef('view_verif_tva_inclus');
begin
    drop view view_postc_rulaj_det;
    drop view view_verif_tva_inclus;
    alter table gr_chelt_ven_postc alter column chelt_ven type varchar(30);
    execute 'create view view_postc_rulaj_det as ' || definition;
    execute 'create view view_verif_tva_inclus as ' || settlements;
    grant select on view_postc_rulaj_det, view_verif_tva_inclus to jyr;
end
$$;
insert into gr_chelt_ven_postc values ('AMBELE', 'Ambele', null, 'Cheltuieli/Venituri', false);
update postc_rulaj set gr_chelt_ven_postc = 'AMBELE' where nr_doc = 'F1' and scv in (1, 3);
)");
    searchWithoutErrors(Analysis::Postcalcul, "01.03.2024", "31.03.2024");
    const toolkit::db::Query &postcalcul = m_postcalcul->dsViewPostcRulDet;
    const qsizetype hundred = rowOf(postcalcul, "F1/1"), none = rowOf(postcalcul, "F1/3");
    ASSERT_GE(hundred, 0);
    ASSERT_GE(none, 0);
    EXPECT_EQ(value(postcalcul, hundred, "val_cheltuiala").toDouble(), 100);
    EXPECT_EQ(value(postcalcul, hundred, "val_venit").toDouble(), 100);
    EXPECT_EQ(value(postcalcul, hundred, "val_profit").toDouble(), -100);
    for (const char *field : {"val_cheltuiala", "val_venit", "val_profit"})
        EXPECT_EQ(value(postcalcul, none, field).toDouble(), 0) << field;
}

// The checks of each window in their order: the message, nothing written, and the rows of the
// last search still there.
TEST_F(LedgerAndSettlementWindowsTest, ARefusedSearchWritesNothingAndKeepsTheRows) {
    struct Case {
        Analysis analysis;
        const char *from;
        const char *to;
        QString message;
    };
    // The error box ends a message with a full stop unless it ends with one or a "!".
    const QString sameMonth = reports::sameMonthMessage + ".";
    const Case cases[] = {
        {Analysis::CheltVen, "31.01.2024", "01.02.2024", sameMonth},
        {Analysis::CheltVen, "05.03.2023", "05.03.2024", sameMonth},
        {Analysis::CheltVen, "", "31.03.2024", sameMonth},
        {Analysis::CheltVen, "", "", reports::chooseDesiredPeriod},
        {Analysis::VerifDecont, "31.01.2024", "01.02.2024", sameMonth},
        {Analysis::VerifDecont, "05.03.2024", "", sameMonth},
        {Analysis::VerifDecont, "", "", reports::selectDesiredPeriod},
        // Several months are one period here: only the empty dates are refused.
        {Analysis::Postcalcul, "01.03.2024", "", reports::chooseDesiredPeriod},
        {Analysis::Postcalcul, "", "31.03.2024", reports::chooseDesiredPeriod},
        {Analysis::Postcalcul, "", "", reports::chooseDesiredPeriod},
    };
    for (const Analysis analysis :
         {Analysis::CheltVen, Analysis::VerifDecont, Analysis::Postcalcul})
        searchWithoutErrors(analysis, "01.03.2024", "31.03.2024");
    const std::string written = periodRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.analysis)) + " '" + c.from + "' '" + c.to + "'");
        const Face window = face(c.analysis);
        const qsizetype rowsBefore = window.query->rowCount();
        ASSERT_GT(rowsBefore, 0);
        m_dialogs->errors.clear();
        search(c.analysis, c.from, c.to);
        EXPECT_EQ(m_dialogs->errors, QStringList({c.message}));
        EXPECT_EQ(periodRows(), written);
        EXPECT_EQ(window.query->rowCount(), rowsBefore);
        EXPECT_EQ(window.engine().filteredRowCount(), rowsBefore);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The settlement check shows the current month every time it is shown, and a search right
// after writes exactly that month's first and last day.
TEST_F(LedgerAndSettlementWindowsTest, TheSettlementCheckShowsTheCurrentMonthOnEveryShow) {
    const reports::Period month = reports::currentMonth();
    const Face window = face(Analysis::VerifDecont);
    EXPECT_EQ(window.from->date(), month.first);
    EXPECT_EQ(window.to->date(), month.last);
    type(window.from, "05.03.2024");
    type(window.to, "");
    m_verifDecont->hide();
    m_verifDecont->show();
    EXPECT_EQ(window.from->date(), month.first);
    EXPECT_EQ(window.to->date(), month.last);
    QTest::mouseClick(window.cauta, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
    EXPECT_EQ(
        periodRows(),
        (month.first.toString(Qt::ISODate) + " " + month.last.toString(Qt::ISODate)).toStdString());
    // The ledger windows keep their dates empty until the user types them.
    for (const Analysis analysis : {Analysis::CheltVen, Analysis::Postcalcul}) {
        EXPECT_FALSE(face(analysis).from->date().has_value());
        EXPECT_FALSE(face(analysis).to->date().has_value());
    }
}

// The sums of the footer and the group footers against the server's sums of the same rows,
// grouped by order or settlement and under a filter, in each window's display format.
TEST_F(LedgerAndSettlementWindowsTest, FooterAndGroupSumsMatchTheServer) {
    // The ledger rows of March by order, as the server adds them.
    const std::string ledgerByOrder
        = "from postc_rulaj r left join gr_chelt_ven_postc g using (gr_chelt_ven_postc) "
          "where data_doc between '2024-03-01' and '2024-03-31' and not da_nu_regie_repartizata";
    const auto serverSum
        = [this](const std::string &expression, const std::string &from, const std::string &where) {
              return std::stod(
                  m_database.scalar("select coalesce(sum(" + expression + "), 0) " + from + where));
          };
    struct Summed {
        const char *field;
        std::string expression;
    };
    struct Case {
        Analysis analysis;
        const char *from;
        const char *to;
        std::string source;
        std::vector<Summed> sums;
        const char *groupField;
        const char *filterField;
        const char *filterText;
        std::string filterWhere;
        // The footer's texts unfiltered and filtered, one per sum.
        QStringList footer;
        QStringList filteredFooter;
    };
    const Case cases[] = {
        {Analysis::CheltVen,
         "01.03.2024",
         "31.03.2024",
         ledgerByOrder,
         {{"valoare_lei", "valoare_lei"}},
         "com_int",
         "com_int",
         "PRJ-B",
         " and com_int = 'PRJ-B'",
         {"420,00"},
         {"70,00"}},
        {Analysis::Postcalcul,
         "01.03.2024",
         "31.03.2024",
         ledgerByOrder,
         {{"val_cheltuiala", "case when chelt_ven = 'Cheltuieli' then valoare_lei end"},
          {"val_venit", "case when chelt_ven = 'Venituri' then valoare_lei end"},
          {"val_profit", "case when chelt_ven = 'Cheltuieli' then -valoare_lei else valoare_lei "
                         "end"}},
         "com_int",
         "articol",
         "ART1",
         " and articol = 'ART1'",
         {"100,00", "250,00", "220,00"},
         {"100,00", "0,00", "-100,00"}},
        {Analysis::Postcalcul,
         "01.04.2024",
         "30.04.2024",
         "from postc_rulaj r where data_doc between '2024-04-01' and '2024-04-30'",
         {{"val_cheltuiala", "valoare_lei"}, {"val_venit", "0"}, {"val_profit", "-valoare_lei"}},
         "com_int",
         "articol",
         "ART1",
         "",
         {"1.500,25", "0,00", "-1.500,25"},
         {"1.500,25", "0,00", "-1.500,25"}},
        // No display format: the sum as the grid writes any number, without thousands
        // separators.
        {Analysis::VerifDecont,
         "05.03.2024",
         "20.03.2024",
         "from doc_poz z join com_int c using (com_int) where c.da_nu_decont_turism and "
         "data_doc between '2024-03-05' and '2024-03-20'",
         {{"valoare_lei", "valoare_lei"}},
         "com_int",
         "com_int",
         "DT-01",
         " and com_int = 'DT-01'",
         {"1270,25"},
         {"1234,5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.analysis)) + " " + c.from);
        searchWithoutErrors(c.analysis, c.from, c.to);
        GridEngine &engine = face(c.analysis).engine();
        for (std::size_t item = 0; item < c.sums.size(); ++item) {
            SCOPED_TRACE(c.sums[item].field);
            const int column = engine.columnIndex(c.sums[item].field);
            ASSERT_TRUE(engine.footerValue(int(item)).has_value());
            EXPECT_DOUBLE_EQ(*engine.footerValue(int(item)),
                             serverSum(c.sums[item].expression, c.source, ""));
            EXPECT_EQ(engine.footerText(column), c.footer[qsizetype(item)]);
        }

        // Grouped: every group's footer against the server's sum of that group.
        engine.groupBy(engine.columnIndex(c.groupField));
        ASSERT_GT(engine.groupCount(), 0);
        for (int group = 0; group < engine.groupCount(); ++group) {
            const QString key = engine.groupValueText(group);
            for (std::size_t item = 0; item < c.sums.size(); ++item) {
                SCOPED_TRACE(key.toStdString() + " " + c.sums[item].field);
                ASSERT_TRUE(engine.groupValue(group, int(item)).has_value());
                EXPECT_DOUBLE_EQ(*engine.groupValue(group, int(item)),
                                 serverSum(c.sums[item].expression, c.source,
                                           " and " + std::string(c.groupField) + " = '"
                                               + key.toStdString() + "'"));
            }
        }
        // Collapsed groups keep their footers.
        engine.collapseAll();
        EXPECT_FALSE(engine.groupFooterText(0, engine.columnIndex(c.sums[0].field)).isEmpty());
        engine.ungroup(engine.columnIndex(c.groupField));

        // Filtered: the footer sums only the rows that pass.
        engine.setFilterText(engine.columnIndex(c.filterField), c.filterText);
        for (std::size_t item = 0; item < c.sums.size(); ++item) {
            SCOPED_TRACE(std::string("filtered ") + c.sums[item].field);
            EXPECT_DOUBLE_EQ(*engine.footerValue(int(item)),
                             serverSum(c.sums[item].expression, c.source, c.filterWhere));
            EXPECT_EQ(engine.footerText(engine.columnIndex(c.sums[item].field)),
                      c.filteredFooter[qsizetype(item)]);
        }
        engine.clearFilter();
    }
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray unzipPart(const QString &workbook, const QString &part) {
    QProcess unzip;
    unzip.start("unzip", {"-p", workbook, part});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// Every export button: its save dialog proposes its file in the Documents folder, a cancel
// writes nothing, the file holds the grid, and nothing is shown afterwards.
TEST_F(LedgerAndSettlementWindowsTest, EachExportWritesItsFileAndShowsNothing) {
    struct Case {
        Analysis analysis;
        const char *button;
        const char *filter;
        const char *fileName;
        int columns;
        const char *firstHeader;
        const char *footer; // a sum of the footer line, as the file writes it
    };
    const Case cases[] = {
        {Analysis::CheltVen, "cxButton3", "*.csv", "CheltVenPeComnezi.csv", 52, "explicatie",
         "\"420,00\""},
        {Analysis::CheltVen, "cxButton4", "*.xlsx", "CheltVenPeComnezi.xlsx", 52, "explicatie",
         "<v>420</v>"},
        {Analysis::VerifDecont, "cxButton3", "*.xlsx", "VerifDecontTurism.xlsx", 87, "decont",
         "<v>1270.25</v>"},
        {Analysis::Postcalcul, "cxButton3", "*.csv", "AnalizaPostcalcul.csv", 34, "loc",
         "\"220,00\""},
        {Analysis::Postcalcul, "cxButton4", "*.xlsx", "AnalizaPostcalcul.xlsx", 34, "loc",
         "<v>220</v>"},
    };
    for (const Analysis analysis :
         {Analysis::CheltVen, Analysis::VerifDecont, Analysis::Postcalcul})
        searchWithoutErrors(analysis, "05.03.2024", "20.03.2024");
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.analysis)) + " " + c.button);
        const Face window = face(c.analysis);
        auto *button = window.window->findChild<QAbstractButton *>(c.button);
        ASSERT_NE(button, nullptr);
        m_dialogs->saveFilters.clear();
        m_dialogs->saveProposals.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(m_dialogs->saveFilters, QStringList({c.filter}));
        EXPECT_EQ(m_dialogs->saveProposals,
                  QStringList({QStringLiteral("/home/operator/Documents/") + c.fileName}));
        EXPECT_TRUE(QDir(folder.path()).isEmpty());

        const QString path = folder.filePath(c.fileName);
        m_dialogs->saveAnswers.push_back(path);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
        EXPECT_TRUE(m_dialogs->messages.isEmpty());
        const qsizetype rows = window.query->rowCount();
        // A grid column for every field of the query.
        EXPECT_EQ(window.query->data().columnCount(), c.columns);
        if (QString(c.filter) == "*.csv") {
            // Tab-separated, every value between double quotes: a header and one line a row.
            const QByteArray bytes = readFile(path);
            const QList<QByteArray> lines = bytes.split('\n');
            // The header, the rows and the footer line.
            ASSERT_EQ(bytes.count("\r\n"), rows + 2);
            EXPECT_TRUE(bytes.startsWith(QByteArray("\xEF\xBB\xBF\"") + c.firstHeader + "\"\t"))
                << bytes.left(60).toStdString();
            EXPECT_EQ(lines.front().count('\t'), c.columns - 1);
            EXPECT_TRUE(lines.at(lines.size() - 2).contains(c.footer))
                << lines.at(lines.size() - 2).toStdString();
        } else {
            const QByteArray sheet = unzipPart(path, "xl/worksheets/sheet1.xml");
            EXPECT_EQ(sheet.count("<row "), rows + 2) << sheet.left(300).toStdString();
            const qsizetype header = sheet.indexOf("<row ");
            EXPECT_EQ(sheet.indexOf(QByteArray("<t>") + c.firstHeader + "</t>", header),
                      sheet.indexOf("<t>", header));
            const QByteArray footerRow = sheet.mid(sheet.lastIndexOf("<row "));
            EXPECT_TRUE(footerRow.contains(c.footer)) << footerRow.toStdString();
        }
        QFile::remove(path);
    }
}

// The settlement check's column eroare is empty in every row: in the query, in the grid and in
// the exported sheet, whose last column holds only its header.
TEST_F(LedgerAndSettlementWindowsTest, TheSettlementErrorColumnIsAlwaysEmpty) {
    searchWithoutErrors(Analysis::VerifDecont, "05.03.2024", "20.03.2024");
    const toolkit::db::Query &lines = m_verifDecont->dsViewVerifTvaInclus;
    ASSERT_EQ(lines.rowCount(), 6);
    GridEngine &engine = face(Analysis::VerifDecont).engine();
    const int column = engine.columnIndex("eroare");
    ASSERT_EQ(column, 86);
    for (qsizetype row = 0; row < lines.rowCount(); ++row) {
        EXPECT_TRUE(value(lines, row, "eroare").isNull());
        const auto &model = m_verifDecont->analysis().view().model();
        EXPECT_EQ(model.data(model.index(int(row), engine.visibleColumnOf(column))).toString(), "");
    }
    QStringList headers;
    for (const char *field :
         {"com_int", "gr_com_int", "da_nu_voucher", "data_confirmare", "data_sf_comanda"})
        headers << engine.column(engine.columnIndex(field)).headerText();
    EXPECT_EQ(headers, QStringList({"decont", "tip_decont", "voucher", "data_confirmare_voucher",
                                    "inchid_decont"}));

    QTemporaryDir folder;
    const QString path = folder.filePath("VerifDecontTurism.xlsx");
    m_dialogs->saveAnswers.push_back(path);
    QTest::mouseClick(m_verifDecont->ui().cxButton3, Qt::LeftButton);
    const QString sheet = QString::fromUtf8(unzipPart(path, "xl/worksheets/sheet1.xml"));
    // Column 87 is CI: the header row has a cell there, no data row has a value there.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"CI1\"[^>]*>")));
    EXPECT_FALSE(sheet.contains(QRegularExpression("<c r=\"CI([2-9]|\\d\\d+)\"[^/>]*>")));
}

// A database error in any step of a search: the server's message, the default cursor again
// and an empty grid, also where the rows of an earlier search were shown.
TEST_F(LedgerAndSettlementWindowsTest, ADatabaseErrorLeavesAnEmptyGridAndTheDefaultCursor) {
    struct Case {
        Analysis analysis;
        const char *object; // renamed away during the search
        const char *kind;
    };
    const Case cases[] = {
        {Analysis::CheltVen, "view_postc_rulaj_det", "view"},
        {Analysis::CheltVen, "data_list", "view"},
        {Analysis::VerifDecont, "view_verif_tva_inclus", "view"},
        {Analysis::VerifDecont, "data_list", "view"},
        {Analysis::Postcalcul, "obiect_urm_chelt", "table"},
        {Analysis::Postcalcul, "data_list", "view"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.analysis)) + " without " + c.object);
        const Face window = face(c.analysis);
        searchWithoutErrors(c.analysis, "05.03.2024", "20.03.2024");
        ASSERT_GT(window.query->rowCount(), 0);
        m_database.execute(std::string("alter ") + c.kind + " " + c.object + " rename to renamed");
        m_dialogs->errors.clear();
        search(c.analysis, "01.04.2024", "30.04.2024");
        m_database.execute(std::string("alter ") + c.kind + " renamed rename to " + c.object);
        ASSERT_EQ(m_dialogs->errors.size(), 1);
        EXPECT_TRUE(m_dialogs->errors.front().contains(c.object))
            << m_dialogs->errors.front().toStdString();
        EXPECT_EQ(window.query->rowCount(), 0);
        EXPECT_EQ(window.analysis->view().model().rowCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
