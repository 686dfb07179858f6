/*
 * Describes the detailed accounting analysis as data: its window, query, fields, period rules,
 * grid and exports. build() fills one AnalysisDefinition, with the controls laid out by window(),
 * and the public function builds it on the first call and then hands out the same object. The
 * parts refer to one another by text, control names on one side and field names on the other, so a
 * name changed in one place has to be changed in the others too.
 */
#include "AnalizaContabilaDetaliataDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // The control names are what build() refers to: cxButton1 starts the search, cxButton3 and
    // cxButton2 are the exports, and cxButton4 belongs to the layouts. The two export buttons get
    // no caption here; their texts stand in definition.exports.
    return {
        QStringLiteral("frmAnalizaContabilaDetaliata"),
        {1200, 720},
        column(QStringLiteral("formLayout"),
               {row(QStringLiteral("topLayout"),
                    {column(QStringLiteral("leftLayout"),
                            {title(14), row(QStringLiteral("periodLayout"),
                                            {group(QStringLiteral("cxGroupBox1"),
                                                   QStringLiteral("Alegeti perioada de analiza"),
                                                   {label(QStringLiteral("Label4"),
                                                          QStringLiteral("Perioada de la :"), true),
                                                    fromDate(),
                                                    label(QStringLiteral("Label5"),
                                                          QStringLiteral("Pana la :"), true),
                                                    toDate(),
                                                    button(QStringLiteral("cxButton1"),
                                                           QStringLiteral("Cauta"), true)}),
                                             button(QStringLiteral("cxButton3")),
                                             button(QStringLiteral("cxButton2"))})}),
                     stretch(), layoutButton(QStringLiteral("cxButton4"))}),
                grid(), statusBar()})};
}

// The order matters in two places: the grid columns are derived from the fields, and the group
// sums are taken from the footer sums, so the source has to be filled first.
AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("analiza-contabila-detaliata");
    definition.title = QStringLiteral("Analiza Contabila Detaliata");
    definition.menuButton = QStringLiteral("btnAnalizaContabilaDetaliata");
    definition.menuCaption = QStringLiteral("Analiza Contabila Detaliata");
    definition.menuPlace = 6;
    definition.queryName = QStringLiteral("dsViewContabDet");
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmAnalizaContabilaDetaliata/dsViewContabDet.sql"));
    // The sum and the print key below name fields of this list: valoare_lei, data_doc, tip_doc,
    // nr_doc and conts. Renaming one here means renaming it there as well.
    definition.fields = {
        {"aplicatie", ColumnType::Text},
        {"jurnal", ColumnType::Text},
        {"explicatie", ColumnType::Text},
        {"conts", ColumnType::Text},
        {"conta", ColumnType::Text},
        {"conts_coresp", ColumnType::Text},
        {"conta_coresp", ColumnType::Text},
        {"moneda", ColumnType::Text},
        {"moneda_coresp", ColumnType::Text},
        {"data_doc", ColumnType::Date},
        {"tip_doc", ColumnType::Text, 7},
        {"nr_doc", ColumnType::Text},
        {"scv", ColumnType::Integer},
        {"articol", ColumnType::Text},
        {"detaliu_articol", ColumnType::Text},
        {"partener", ColumnType::Text},
        {"valoare", ColumnType::Double},
        {"valoare_lei", ColumnType::Double},
        {"valoare_coresp", ColumnType::Double},
        {"imp_taxa", ColumnType::Text, 50},
        {"activitate", ColumnType::Text, 50},
        {"lot", ColumnType::Text, 20},
        {"magazie_sursa", ColumnType::Text, 5},
        {"da_nu_contare", ColumnType::Boolean},
        {"da_nu_in_postcalcul", ColumnType::Boolean},
        {"com_int", ColumnType::Text},
        {"loc", ColumnType::Text},
        {"gr_chelt_ven_postc", ColumnType::Text},
        {"nr_obiect", ColumnType::Text, 20},
        {"casa", ColumnType::Text, 50},
        {"banca_eu", ColumnType::Text},
        {"cont_banca_eu", ColumnType::Text},
        {"deb_cred", ColumnType::Text},
        {"reprezentind", ColumnType::Text},
        {"eu_punct_lucru", ColumnType::Text, 50},
        {"eu_punct_lucru_coresp", ColumnType::Text, 50},
        {"partener_punct_lucru", ColumnType::Text},
        {"eroare1", ColumnType::Text},
        {"eroare2", ColumnType::Text},
        {"eroare3", ColumnType::Text},
        {"data_contare", ColumnType::Date},
        {"eu_punct_lucru_procesare", ColumnType::Text, 50},
        {"data_incep", ColumnType::Date},
        {"data_sf", ColumnType::Date},
    };
    // OwnQuery writes the dates as the edits hold them, so whole months come from the snapping
    // when an edit is left: 10 March to 10 April 2024 turns into 1 March to 30 April. The
    // same-month and same-year checks stay off, so November 2023 to February 2024 is accepted; an
    // empty date is refused with the message given. Designated initializers must follow the order
    // in which PeriodRules declares its members.
    definition.rules = {.variant = PeriodVariant::OwnQuery,
                        .nullDateMessage = selectDesiredPeriod,
                        .snapping = DateSnapping::OnExit,
                        .datesOnShow = true,
                        .hourglass = Hourglass::AfterWrite};
    definition.run = QueryRun::RefreshOrOpen;
    definition.searchButton = QStringLiteral("cxButton1");
    // The columns come from the field list, so a field added above reaches the grid without a
    // second list to keep.
    definition.grid.columns = gridColumnsOf(definition.fields);
    definition.grid.footerSummaries = {sumOf(QStringLiteral("valoare_lei"))};
    // Groups show the same sum as the footer; a sum added to the footer above this line appears in
    // both.
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conts")};
    // Both entries carry the same file name and differ in the variant: the first exports the grid
    // as CSV, the second all rows.
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export csv (Grid)"), ExportVariant::GridCsv,
         QStringLiteral("AnalizaContabilaDetaliata.csv"), AfterExport::StatusBarPathAndOk},
        {QStringLiteral("cxButton2"), QStringLiteral("Export csv (Toate Datele)"),
         ExportVariant::AllRows, QStringLiteral("AnalizaContabilaDetaliata.csv"),
         AfterExport::StatusBarPathAndOk},
    };
    // savedGridLayout() compares layout keys exactly, so a changed letter or space here would part
    // the grid from the layouts stored under the old key.
    definition.layoutKey = QStringLiteral("JYR AnalizaContabilaDetaliata");
    definition.layoutButton = QStringLiteral("cxButton4");
    definition.closeQueryOnClose = true;
    // A default-made DocumentFields: the option is switched on with no field name given here.
    definition.document = DocumentFields{};
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &analizaContabilaDetaliataDefinition() {
    // A function-local static is initialized once, even when threads call at the same time, and
    // the reference stays valid until the program's static objects are destroyed.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
