/*
 * Describes the postcalculation analysis as data: its window, query, fields, period rules, grid,
 * exports and chart. build() puts the parts together, taking the form from window(), and the
 * public function keeps the single result for its callers. Control and field names are plain text
 * repeated between the parts, so they have to be kept equal by hand.
 */
#include "AnalizaPostcalculDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // build() finds its controls by these names: cxButton1 for the search, cxButton2 for the
    // layouts, cxButton3 and cxButton4 for the exports. The export buttons have no caption here,
    // as their texts are given with the exports.
    return {QStringLiteral("frmAnalizaPostcalcul"),
            {1200, 720},
            column(QStringLiteral("formLayout"),
                   {title(),
                    row(QStringLiteral("periodLayout"),
                        {label(QStringLiteral("Label4"), QStringLiteral("Perioada de la :"), true),
                         fromDate(widthUpTo(160)),
                         label(QStringLiteral("Label5"), QStringLiteral("Pana la :"), true),
                         toDate(widthUpTo(160)),
                         button(QStringLiteral("cxButton1"), QStringLiteral("Cauta"), true),
                         stretch(), layoutButton(QStringLiteral("cxButton2"))}),
                    grid(),
                    row(QStringLiteral("exportLayout"),
                        {button(QStringLiteral("cxButton3")), button(QStringLiteral("cxButton4")),
                         chartButton(), stretch()})})};
}

// The rules set below leave the snapping off, so the edits keep the days entered and
// periodToWrite() widens them: 10 March to 5 April 2024 is written as 1 March to 30 April. The
// same-month and same-year checks are off too, which lets a period run over several months or into
// another year.
AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("postcalcul");
    definition.title = QStringLiteral("ANALIZA POSTCALCUL");
    // The menu's button has the same name as this window's first export button. They are separate
    // settings, so renaming one must not carry the other along.
    definition.menuButton = QStringLiteral("cxButton3");
    definition.menuCaption = QStringLiteral("Analiza Postcalcul");
    definition.menuPlace = 8;
    definition.queryName = QStringLiteral("dsViewPostcRulDet");
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmAnalizaPostcalcul/dsViewPostcRulDet.sql"));
    // The grid's columns are made from this list, and the sums and the print key below pick fields
    // from it by name, so a renamed field has to be followed there.
    definition.fields = {
        {"loc", ColumnType::Text, 25},
        {"com_int", ColumnType::Text, 25},
        {"detaliu_articol", ColumnType::Text, 100},
        {"gr_chelt_ven_postc", ColumnType::Text, 25},
        {"nr_obiect", ColumnType::Text},
        {"tip_obiect_urm_chelt", ColumnType::Text},
        {"tip_obiect_urm_chelt_grupa", ColumnType::Text, 20},
        {"tip_obiect_urm_chelt_subgrupa", ColumnType::Text, 20},
        {"da_nu_propriu", ColumnType::Boolean},
        {"articol", ColumnType::Text},
        {"articol_doc", ColumnType::Text, 50},
        {"cant", ColumnType::Double},
        {"val_cheltuiala", ColumnType::Double},
        {"val_venit", ColumnType::Double},
        {"val_profit", ColumnType::Double},
        {"data_doc", ColumnType::Date},
        {"tip_doc", ColumnType::Text, 7},
        {"nr_doc", ColumnType::Text, 15},
        {"scv", ColumnType::Integer},
        {"partener_doc", ColumnType::Text},
        {"magazie_sursa", ColumnType::Text, 5},
        {"magazie", ColumnType::Text, 5},
        {"conts", ColumnType::Text},
        {"conta", ColumnType::Text},
        {"da_nu_regie", ColumnType::Boolean},
        {"partener_ob", ColumnType::Text, 100},
        {"eu_punct_lucru", ColumnType::Text, 50},
        {"emitent_doc", ColumnType::Text},
        {"activitate", ColumnType::Text, 50},
        {"lot", ColumnType::Text, 20},
        {"nr_obiect_1", ColumnType::Text},
        {"nr_obiect_2", ColumnType::Text},
        {"data_incep", ColumnType::Date},
        {"data_sf", ColumnType::Date},
    };
    // Whole months through the shared period row, as the profitability analysis over the same
    // ledger takes them; several months are one period.
    definition.rules = {.variant = PeriodVariant::SharedQuery,
                        .nullDateMessage = chooseDesiredPeriod,
                        .hourglass = Hourglass::AroundWriteAndRun};
    // The query is closed and opened again for a search, where the detailed accounting analysis
    // uses RefreshOrOpen.
    definition.run = QueryRun::CloseThenOpen;
    definition.searchButton = QStringLiteral("cxButton1");
    definition.grid.columns = gridColumnsOf(definition.fields);
    // The profit is summed from its own column, not worked out from the other two sums, so it
    // agrees with them only as far as the rows do. The format is passed with each of the three
    // sums; one added without it would not get amountFormat from here.
    definition.grid.footerSummaries = {sumOf(QStringLiteral("val_cheltuiala"), amountFormat),
                                       sumOf(QStringLiteral("val_venit"), amountFormat),
                                       sumOf(QStringLiteral("val_profit"), amountFormat)};
    // Has to follow the footer's list, from which the groups take the same three sums.
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    // These four names must match entries of the field list above.
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conts")};
    // The two exports take the grid in different forms, text and xlsx, under file names whose
    // endings fit. AfterExport::Nothing asks for no message or other step once the file is
    // written.
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export csv"), ExportVariant::GridText,
         QStringLiteral("AnalizaPostcalcul.csv"), AfterExport::Nothing},
        {QStringLiteral("cxButton4"), QStringLiteral("Export Excel"), ExportVariant::GridXlsx,
         QStringLiteral("AnalizaPostcalcul.xlsx"), AfterExport::Nothing},
    };
    // Layouts are looked up by the exact key, so this text has to stay as it is for stored ones to
    // be found again.
    definition.layoutKey = QStringLiteral("JYR AnalizaPostcalcul");
    definition.layoutButton = QStringLiteral("cxButton2");
    definition.document = DocumentFields{};
    // Goes together with the chartButton() placed in window(); taking out the chart means changing
    // both.
    definition.groupChart = true;
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &analizaPostcalculDefinition() {
    // Built at the first call and shared afterwards; callers get a const reference, so no window
    // can change the definition for another.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
