/*
 * Describes the journal register window as data: its layout, query, fields, period rules, grid,
 * exports and menu entry. build() fills one definition, taking the control tree from window(), and
 * the accessor at the end keeps that one for every caller. The parts are tied together by text: a
 * button named in build() has to exist under the same name in window(), and the columns, sums and
 * print keys have to use names from the field list.
 */
#include "AnalizaRegistruJurnalDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // Nesting sets the placement: the top row holds the title and period at the left, then a
    // stretch that pushes the layout button to the right edge. The two bottom buttons get no
    // caption here; their texts stand beside the same names in definition.exports.
    return {
        QStringLiteral("frmAnalizaRegistruJurnal"),
        {1200, 720},
        column(
            QStringLiteral("formLayout"),
            {row(QStringLiteral("topLayout"),
                 {column(
                      QStringLiteral("leftLayout"),
                      {title(14),
                       row(QStringLiteral("periodLayout"),
                           {label(QStringLiteral("Label4"), QStringLiteral("Perioada de la :"),
                                  true),
                            fromDate(),
                            label(QStringLiteral("Label5"), QStringLiteral("Pana la :"), true),
                            toDate(),
                            button(QStringLiteral("cxButton1"), QStringLiteral("Cauta"), true)})}),
                  stretch(), layoutButton(QStringLiteral("cxButton2"))}),
             grid(),
             row(QStringLiteral("bottomLayout"), {button(QStringLiteral("cxButton3")),
                                                  button(QStringLiteral("cxButton4")), stretch()}),
             statusBar()})};
}

AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("registru-jurnal");
    definition.title = QStringLiteral("Analiza Registru Jurnal");
    definition.menuButton = QStringLiteral("btnAnalizaRegJurn");
    definition.menuCaption = QStringLiteral("Analiza Registru Jurnal");
    // Profitability has place 2 and the trial balance place 9 among the menu entries.
    definition.menuPlace = 3;
    definition.queryName = QStringLiteral("dsAnalizaRegistruJurnal");
    definition.sql = queryText(
        QStringLiteral(":/queries/u_frmAnalizaRegistruJurnal/dsAnalizaRegistruJurnal.sql"));
    // The number after a type is the text's length; jurnal and traducere_engleza give none. Only
    // data_reg_jurnal is marked required, which is why it is written with named members.
    definition.fields = {
        {"data_inregistrare", ColumnType::Date},
        {.name = "data_reg_jurnal", .type = ColumnType::Date, .required = true},
        {"data_doc", ColumnType::Date},
        {"tip_doc", ColumnType::Text, 7},
        {"nr_doc", ColumnType::Text, 15},
        {"conts_db", ColumnType::Text, 7},
        {"conta_db", ColumnType::Text, 25},
        {"moneda_db", ColumnType::Text, 3},
        {"val_mon_db", ColumnType::Double},
        {"valoare_lei", ColumnType::Double},
        {"conts_cr", ColumnType::Text, 7},
        {"conta_cr", ColumnType::Text, 25},
        {"moneda_cr", ColumnType::Text, 3},
        {"val_mon_cr", ColumnType::Double},
        {"explicatie", ColumnType::Text, 100},
        {"com_int", ColumnType::Text, 25},
        {"eu_punct_lucru", ColumnType::Text, 50},
        {"eu_punct_lucru_coresp", ColumnType::Text, 50},
        {"partener", ColumnType::Text, 100},
        {"magazie_sursa", ColumnType::Text, 5},
        {"jurnal", ColumnType::Text},
        {"traducere_engleza", ColumnType::Text},
    };
    // The period goes to the server as the query's parameters; the reporting period row is
    // left alone.
    definition.rules
        = {.variant = PeriodVariant::QueryParameters, .nullDateMessage = chooseDesiredPeriod};
    definition.run = QueryRun::CloseThenOpen;
    definition.searchButton = QStringLiteral("cxButton1");
    // All 22 fields have a column, but in an order of their own: data_reg_jurnal is second among
    // the fields and last here.
    definition.grid.columns = gridColumns({
        "data_inregistrare",
        "data_doc",
        "tip_doc",
        "nr_doc",
        "conts_db",
        "conta_db",
        "valoare_lei",
        "conts_cr",
        "conta_cr",
        "explicatie",
        "moneda_db",
        "val_mon_db",
        "moneda_cr",
        "val_mon_cr",
        "partener",
        "eu_punct_lucru",
        "eu_punct_lucru_coresp",
        "com_int",
        "magazie_sursa",
        "jurnal",
        "traducere_engleza",
        "data_reg_jurnal",
    });
    // The currency amounts are added up without regard to moneda_db and moneda_cr, so only the sum
    // of valoare_lei is in one currency throughout.
    definition.grid.footerSummaries
        = {sumOf(QStringLiteral("val_mon_cr")), sumOf(QStringLiteral("val_mon_db")),
           sumOf(QStringLiteral("valoare_lei"))};
    definition.grid.groupSummaries
        = {sumOf(QStringLiteral("valoare_lei")), sumOf(QStringLiteral("val_mon_cr")),
           sumOf(QStringLiteral("val_mon_db"))};
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    // An entry has a debit and a credit account, so both stand beside the document's date, type
    // and number.
    definition.grid.printKeyColumns
        = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
           QStringLiteral("conts_db"), QStringLiteral("conts_cr")};
    definition.grid.printPageTotals = true;
    // Both exports offer the same file name and report in the status bar, which window() therefore
    // has to include. They differ in reach: what the grid holds, or all rows.
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export csv (Grid)"), ExportVariant::GridCsv,
         QStringLiteral("AnalizaRegistruJurnal.csv"), AfterExport::StatusBarPathAndOk},
        {QStringLiteral("cxButton4"), QStringLiteral("Export csv (Toate Datele)"),
         ExportVariant::AllRows, QStringLiteral("AnalizaRegistruJurnal.csv"),
         AfterExport::StatusBarPathAndOk},
    };
    definition.layoutKey = QStringLiteral("JYR AnalizaRegJurnal");
    definition.layoutButton = QStringLiteral("cxButton2");
    definition.document = DocumentFields{};
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &analizaRegistruJurnalDefinition() {
    // Built on the first call and once only, even with several threads calling. The reference
    // stays valid until the program's statics are destroyed, so forms can be opened and closed
    // over the same definition.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
