/*
 * Describes the report on expenses and revenues by order as one AnalysisDefinition: the SQL and
 * its fields, the period rules, the grid, the exports and the window. build() fills it, taking the
 * layout from window(), and the public accessor runs build() on its first call and then keeps
 * returning the same object. The parts refer to one another by plain strings: field names recur in
 * the fields, columns, sum and print keys, control names in the window, the search button and the
 * exports. A name has to be changed in all its places together.
 */
#include "CheltVenPeComenziFaraRegiiDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // cxButton3 and cxButton4 get no caption here; build() supplies it with their exports.
    // cxButton1 is named there again as searchButton.
    return {QStringLiteral("frmCheltVenPeComenziFaraRegii"),
            {1200, 720},
            column(QStringLiteral("formLayout"),
                   {title(),
                    row(QStringLiteral("periodLayout"),
                        {label(QStringLiteral("Label4"), QStringLiteral("Perioada de la :")),
                         fromDate(widthUpTo(160)),
                         label(QStringLiteral("Label5"), QStringLiteral("Pana la :")),
                         toDate(widthUpTo(160)),
                         button(QStringLiteral("cxButton1"), QStringLiteral("Cauta"), true),
                         stretch()}),
                    grid(),
                    row(QStringLiteral("exportLayout"),
                        {button(QStringLiteral("cxButton3")), button(QStringLiteral("cxButton4")),
                         chartButton(), stretch()})})};
}

// The assignments do not depend on one another, except that groupSummaries copies footerSummaries
// and so has to follow it.
AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("chelt-ven-comenzi");
    definition.title = QStringLiteral("Cheltuieli/Venituri pe Comenzi");
    // Has the same name as the search button in window() but stands for the menu entry captioned
    // below, so the two strings are independent of each other.
    definition.menuButton = QStringLiteral("cxButton1");
    definition.menuCaption = QStringLiteral("Chelt/Ven Pe Comenzi(fara regii repartizate)");
    definition.menuPlace = 5;
    definition.queryName = QStringLiteral("dsPostcalculRulaj");
    definition.sql = queryText(
        QStringLiteral(":/queries/u_frmCheltVenPeComenziFaraRegii/dsPostcalculRulaj.sql"));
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
        {"nr_obiect_1", ColumnType::Text},
        {"nr_obiect_2", ColumnType::Text},
    };
    // Both dates have to lie in one calendar month: 1 to 31 March passes, while 15 March to 15
    // April is an error. The designators must keep the member order of the rules type or the
    // initialiser does not compile, and members left out keep their defaults.
    definition.rules = {.variant = PeriodVariant::SharedQuery,
                        .sameMonth = SameMonthCheck::Error,
                        .nullDateMessage = chooseDesiredPeriod,
                        .hourglass = Hourglass::AroundWriteAndRun};
    definition.run = QueryRun::CloseThenOpen;
    definition.searchButton = QStringLiteral("cxButton1");
    // Every field has a column. The order is that of the field list, except that data_incep and
    // data_sf stand last instead of second and third.
    definition.grid.columns = gridColumns({
        "explicatie",
        "data_doc",
        "tip_doc",
        "nr_doc",
        "articol",
        "detaliu_articol",
        "partener",
        "magazie_sursa",
        "nr_inv",
        "com_int",
        "loc",
        "data_inchid_comanda",
        "da_nu_in_postcalcul",
        "da_nu_regie",
        "gr_chelt_ven_postc",
        "valoare_lei",
        "valoare_lei_totala",
        "scv_det",
        "scv",
        "nr_obiect",
        "conts_gest",
        "conta_gest",
        "conts",
        "conta",
        "chelt_ven",
        "cheltuieli_lei",
        "venituri_lei",
        "profit_lei",
        "ore",
        "coef_ore",
        "eroare",
        "cant",
        "activitate",
        "lot",
        "emitent_doc",
        "tara_destinatie",
        "oras_destinatie",
        "eu_punct_lucru",
        "grupa_articol",
        "tip_obiect_urm_chelt",
        "emitent",
        "gr_chelt_ven_postc_sup",
        "da_nu_chelt_postc",
        "loc1",
        "loc2",
        "com_int_sup",
        "gr_com_int",
        "companie_emitenta",
        "nr_obiect_1",
        "nr_obiect_2",
        "data_incep",
        "data_sf",
    });
    definition.grid.footerSummaries = {sumOf(QStringLiteral("valoare_lei"), amountFormat)};
    // The same sum at both levels: with rows of 100 and 50 in one group and 30 in another, the
    // group footers show 150 and 30 and the grid footer 180.
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    // The file names are spelled as users' scripts look for them.
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conts")};
    // Each export is tied by name to a button of window() and brings its caption. The compiler
    // does not notice when the two strings differ.
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export csv"), ExportVariant::GridText,
         QStringLiteral("CheltVenPeComnezi.csv"), AfterExport::Nothing},
        {QStringLiteral("cxButton4"), QStringLiteral("Export Excel"), ExportVariant::GridXlsx,
         QStringLiteral("CheltVenPeComnezi.xlsx"), AfterExport::Nothing},
    };
    definition.document = DocumentFields{};
    // Goes with chartButton() in window(); the two are to be added or dropped together.
    definition.groupChart = true;
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &cheltVenPeComenziFaraRegiiDefinition() {
    // A function-local static is built once, on first use, even when several threads call at the
    // same time, and the reference stays valid until static objects are destroyed at program exit.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
