/*
 * Describes the profitability window as data, from the menu entry and query down to the grid, the
 * export and the chart. build() joins the query side to the control tree from window(), and the
 * accessor hands every form the same finished definition. Names carry the links: cxButton1
 * searches, cxButton2 serves the layouts and cxButton3 exports, so renaming one in window() means
 * renaming it in build() too. A new column needs an entry in the field list as well as in the
 * column list.
 */
#include "Analiza_ProfitabilitateDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // The search button stands inside periodLayout, right after the dates it applies to. The
    // bottom row carries chartButton(), which belongs with groupChart in build(). There is no
    // status bar in this tree, so nothing set up in build() may count on one.
    return {QStringLiteral("frmAnaliza_Profitabilitate"),
            {1200, 720},
            column(QStringLiteral("formLayout"),
                   {row(QStringLiteral("topLayout"),
                        {column(QStringLiteral("leftLayout"),
                                {title(14), row(QStringLiteral("periodLayout"),
                                                {label(QStringLiteral("Label4"),
                                                       QStringLiteral("Perioada de la :"), true),
                                                 fromDate(),
                                                 label(QStringLiteral("Label5"),
                                                       QStringLiteral("Pana la :"), true),
                                                 toDate(),
                                                 button(QStringLiteral("cxButton1"),
                                                        QStringLiteral("Cauta"), true)})}),
                         stretch(), layoutButton(QStringLiteral("cxButton2"))}),
                    grid(),
                    row(QStringLiteral("bottomLayout"),
                        {button(QStringLiteral("cxButton3")), chartButton(), stretch()})})};
}

// The order of the assignments matters in one place: the group sums are taken from the footer
// sums, which must be filled before them.
AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("profitabilitate");
    definition.title = QStringLiteral("Analiza Profitabilitate");
    definition.menuButton = QStringLiteral("btnAnalizaProfitabilitate");
    definition.menuCaption = QStringLiteral("Analiza Profitabilitate");
    definition.menuPlace = 2;
    definition.queryName = QStringLiteral("dsPostcalculRulaj");
    // A path starting with ":/" is a Qt resource, so the SQL text comes from within the program
    // and not from a file on the user's disk. The path has to match the resource's name exactly.
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmAnaliza_Profitabilitate/dsPostcalculRulaj.sql"));
    // The query opens only when the view returns every one of these fields: a missing one is an
    // error that names it.
    definition.fields = {
        {"explicatie", ColumnType::Text, 100},
        {"data_incep", ColumnType::Date},
        {"data_sf", ColumnType::Date},
        {"data_doc", ColumnType::Date},
        {"tip_doc", ColumnType::Text, 7},
        {"nr_doc", ColumnType::Text, 15},
        {"articol", ColumnType::Text, 50},
        {"detaliu_articol", ColumnType::Text, 50},
        {"partener", ColumnType::Text},
        {"magazie_sursa", ColumnType::Text, 5},
        {"nr_inv", ColumnType::Double},
        {"com_int", ColumnType::Text, 25},
        {"loc", ColumnType::Text, 25},
        {"data_inchid_comanda", ColumnType::Date},
        {"da_nu_in_postcalcul", ColumnType::Boolean},
        {"da_nu_regie", ColumnType::Boolean},
        {"gr_chelt_ven_postc", ColumnType::Text, 25},
        {"valoare_lei", ColumnType::Double},
        {"valoare_lei_totala", ColumnType::Double},
        {"scv_det", ColumnType::Integer},
        {"scv", ColumnType::Integer},
        {"nr_obiect", ColumnType::Text, 20},
        {"conts_gest", ColumnType::Text, 7},
        {"conta_gest", ColumnType::Text, 25},
        {"conts", ColumnType::Text},
        {"conta", ColumnType::Text},
        {"chelt_ven", ColumnType::Text, 15},
        {"cheltuieli_lei", ColumnType::Double},
        {"venituri_lei", ColumnType::Double},
        {"profit_lei", ColumnType::Double},
        {"ore", ColumnType::Double},
        {"coef_ore", ColumnType::Double},
        {"eroare", ColumnType::Text, 7},
        {"cant", ColumnType::Double},
        {"activitate", ColumnType::Text, 50},
        {"lot", ColumnType::Text, 20},
        {"emitent_doc", ColumnType::Text},
        {"tara_destinatie", ColumnType::Text},
        {"oras_destinatie", ColumnType::Text},
        {"eu_punct_lucru", ColumnType::Text, 50},
        {"grupa_articol", ColumnType::Text, 30},
        {"tip_obiect_urm_chelt", ColumnType::Text, 20},
        {"emitent", ColumnType::Text, 100},
        {"gr_chelt_ven_postc_sup", ColumnType::Text, 25},
        {"da_nu_chelt_postc", ColumnType::Boolean},
        {"loc1", ColumnType::Text, 2},
        {"loc2", ColumnType::Text, 2},
        {"com_int_sup", ColumnType::Text, 25},
        {"gr_com_int", ColumnType::Text, 20},
        {"companie_emitenta", ColumnType::Text},
    };
    // The period reaches the query through the reporting period row and not as parameters, as it
    // does in the journal register. That row therefore has to hold the chosen dates before the
    // query opens, or the rows would be those of another period. The message is for a search with
    // a date left empty.
    definition.rules
        = {.variant = PeriodVariant::SharedQuery, .nullDateMessage = chooseDesiredPeriod};
    // Opening afresh makes the query read the period again; a result left open would go on showing
    // the rows of the previous search.
    definition.run = QueryRun::CloseThenOpen;
    definition.searchButton = QStringLiteral("cxButton1");
    // The fields without a column (the period, the split of the value, activity, lot, issuer and
    // destination of the document, article group, locations, order group, company) are fetched
    // and not shown.
    definition.grid.columns = gridColumns({
        "chelt_ven",
        "eu_punct_lucru",
        "data_doc",
        "tip_doc",
        "nr_doc",
        "loc",
        "com_int",
        "nr_obiect",
        "valoare_lei",
        "articol",
        "magazie_sursa",
        "gr_chelt_ven_postc",
        "tip_obiect_urm_chelt",
        "conts",
        "conta",
        "explicatie",
        "partener",
        "nr_inv",
        "da_nu_in_postcalcul",
        "da_nu_regie",
        "valoare_lei_totala",
        "scv_det",
        "scv",
        "conts_gest",
        "conta_gest",
        "ore",
        "coef_ore",
        "eroare",
        "cant",
        "emitent",
        "gr_chelt_ven_postc_sup",
        "da_nu_chelt_postc",
        "com_int_sup",
        "detaliu_articol",
        "data_inchid_comanda",
    });
    // Only valoare_lei is summed. The other numeric columns, such as valoare_lei_totala, ore and
    // cant, are shown without a total.
    definition.grid.footerSummaries = {sumOf(QStringLiteral("valoare_lei"))};
    // Takes the footer's list as it stands at this point: a sum added to the footer further down
    // would not appear in the group footers.
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    // Unlike a journal register entry, a row here has a single conts, so the document's three
    // fields and one account are enough to identify it on paper.
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conts")};
    // The caption for cxButton3 is given here, as window() creates the button without one.
    // AfterExport::Nothing agrees with a window that has no status bar to report in.
    definition.exports
        = {{QStringLiteral("cxButton3"), QStringLiteral("Export csv"), ExportVariant::GridText,
            QStringLiteral("AnalizaProfitabilitate.csv"), AfterExport::Nothing}};
    // The stored grid layouts go by this key, so a changed text would no longer lead to those
    // already saved.
    definition.layoutKey = QStringLiteral("JYR AnalizaProfitabilitate");
    definition.layoutButton = QStringLiteral("cxButton2");
    definition.document = DocumentFields{};
    // Goes together with chartButton() in window(): the switch and the button should be added or
    // removed as a pair.
    definition.groupChart = true;
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &analizaProfitabilitateDefinition() {
    // The first caller pays for build(), and later ones get the same object. Should build() throw,
    // the static stays uninitialized and the next call tries again.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
