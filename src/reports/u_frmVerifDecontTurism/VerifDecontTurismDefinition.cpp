/*
 * Describes the tourism settlement check from query to window. build() puts the SQL, the fields,
 * the period rules, the grid, the single XLSX export and the layout key into one
 * AnalysisDefinition; settlementCaptions() feeds the column headings and window() the arrangement
 * of the controls. All of it is data: no query is run here, and the accessor at the end creates
 * the definition on the first call and returns it again on later ones. Names tie the parts
 * together, so a field or button renamed in one list has to be renamed in the others.
 */
#include "VerifDecontTurismDefinition.h"

#include <QHash>

namespace reports {

using toolkit::ColumnType;

namespace {

// The headings of the settlement's own words; the other columns are headed by their fields.
const QHash<QString, QString> &settlementCaptions() {
    // Only the heading changes; the columns are still given by field name. data_confirmare becomes
    // data_confirmare_voucher, which sets it apart from data_confirmare_decont, a separate field
    // headed by its own name. Related fields do not follow com_int: com_int_sup and
    // emitent_com_int keep their names as headings.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("com_int"), QStringLiteral("decont")},
        {QStringLiteral("gr_com_int"), QStringLiteral("tip_decont")},
        {QStringLiteral("da_nu_voucher"), QStringLiteral("voucher")},
        {QStringLiteral("data_confirmare"), QStringLiteral("data_confirmare_voucher")},
        {QStringLiteral("data_sf_comanda"), QStringLiteral("inchid_decont")},
    };
    return captions;
}

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // The period controls sit in a captioned group inside the top row, with the export button
    // beside it, and the stretch moves the layout button to the far right. The caption of
    // cxButton3 comes from its export in build().
    return {
        QStringLiteral("frmVerifDecontTurism"),
        {1200, 720},
        column(QStringLiteral("formLayout"),
               {row(QStringLiteral("topLayout"),
                    {title(14),
                     group(QStringLiteral("cxGroupBox1"), QStringLiteral("Alegeti perioada"),
                           {label(QStringLiteral("Label4"), QStringLiteral("De la :")), fromDate(),
                            label(QStringLiteral("Label5"), QStringLiteral("Pana la :")), toDate(),
                            button(QStringLiteral("cxButton1"), QStringLiteral("Cauta"), true)}),
                     button(QStringLiteral("cxButton3")), stretch(),
                     layoutButton(QStringLiteral("cxButton4"))}),
                grid()})};
}

// Members not assigned below keep the defaults of AnalysisDefinition. The order of the statements
// is free, except that groupSummaries has to come after footerSummaries.
AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("verificare-decont-turism");
    definition.title = QStringLiteral("Verificare decont turism");
    // A button of the menu, not of this window, whose own buttons are cxButton1, cxButton3 and
    // cxButton4.
    definition.menuButton = QStringLiteral("cxButton2");
    definition.menuCaption = QStringLiteral("Verificare Decont Turism");
    definition.menuPlace = 7;
    definition.queryName = QStringLiteral("dsViewVerifTvaInclus");
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmVerifDecontTurism/dsViewVerifTvaInclus.sql"));
    // The columns, captions, sum and print keys refer to the query's result by these names.
    // Several look alike but are separate fields: valoare and val, valoare_lei and val_lei, and
    // data_confirmare, a date, beside data_confirmare_decont, a timestamp.
    definition.fields = {
        {"data_doc", ColumnType::Date},
        {"tip_doc", ColumnType::Text, 7},
        {"nr_doc", ColumnType::Text, 15},
        {"nr_bilet", ColumnType::Text, 20},
        {"articol", ColumnType::Text},
        {"detaliu_articol", ColumnType::Text},
        {"activitate", ColumnType::Text, 50},
        {"scv", ColumnType::Integer},
        {"valoare", ColumnType::Double},
        {"valoare_lei", ColumnType::Double},
        {"com_int", ColumnType::Text, 25},
        {"loc", ColumnType::Text, 25},
        {"locatie_magazie", ColumnType::Text, 20},
        {"data_expirare", ColumnType::Date},
        {"doc_poz_id_ext", ColumnType::BigInt},
        {"doc_id_ext", ColumnType::BigInt},
        {"gr_chelt_ven_postc", ColumnType::Text, 25},
        {"nr_obiect", ColumnType::Text, 20},
        {"partener", ColumnType::Text, 100},
        {"emitent", ColumnType::Text, 100},
        {"emitent_com_int", ColumnType::Text, 100},
        {"moneda", ColumnType::Text, 4},
        {"curs", ColumnType::Double},
        {"proc_tva", ColumnType::Double},
        {"proc_tva_articol", ColumnType::Double},
        {"tip_tratare_tva", ColumnType::Text, 10},
        {"proc_tva_inclus", ColumnType::Double},
        {"proc_tva_poz", ColumnType::Double},
        {"eu_punct_lucru", ColumnType::Text, 50},
        {"da_nu_servicii_turism", ColumnType::Boolean},
        {"data_confirmare", ColumnType::Date},
        {"conts", ColumnType::Text, 7},
        {"conta", ColumnType::Text, 25},
        {"data_crono", ColumnType::Timestamp},
        {"urm_incasare", ColumnType::Boolean},
        {"urm_plata", ColumnType::Boolean},
        {"cod_cci", ColumnType::Text, 20},
        {"da_nu_persoana_juridica", ColumnType::Boolean},
        {"adaos", ColumnType::Double},
        {"data_incep", ColumnType::Date},
        {"data_sf", ColumnType::Date},
        {"venituri", ColumnType::Double},
        {"cheltuieli", ColumnType::Double},
        {"venituri_moneda", ColumnType::Double},
        {"cheltuieli_moneda", ColumnType::Double},
        {"profit", ColumnType::Double},
        {"chelt_ven", ColumnType::Text, 20},
        {"val", ColumnType::Double},
        {"val_lei", ColumnType::Double},
        {"grup_tip_tva", ColumnType::Text, 40},
        {"data_sf_comanda", ColumnType::Date},
        {"gr_com_int", ColumnType::Text, 20},
        {"grupa_articol", ColumnType::Text, 30},
        {"data_confirmare_decont", ColumnType::Timestamp},
        {"da_nu_voucher", ColumnType::Boolean},
        {"venituri_doc", ColumnType::Double},
        {"cheltuieli_doc", ColumnType::Double},
        {"venituri_doc_moneda", ColumnType::Double},
        {"cheltuieli_doc_moneda", ColumnType::Double},
        {"profit_doc", ColumnType::Double},
        {"data_ins", ColumnType::Date},
        {"modificat", ColumnType::Boolean},
        {"detaliu_text", ColumnType::Text},
        {"cod_rezervare_furn", ColumnType::Text},
        {"val_furn_previz", ColumnType::Double},
        {"furnizor", ColumnType::Text},
        {"mon_furn", ColumnType::Text},
        {"da_nu_returnare_piese_inlocuite", ColumnType::Boolean},
        {"grup_detaliu", ColumnType::Text, 50},
        {"tara_destinatie", ColumnType::Text},
        {"oras_destinatie", ColumnType::Text},
        {"com_int_sup", ColumnType::Text, 25},
        {"activitate_superioara", ColumnType::Text, 50},
        {"tara_plecare", ColumnType::Text},
        {"oras_plecare", ColumnType::Text},
        {"data_sf_initiala", ColumnType::Date},
        {"obs_aproviz", ColumnType::Text, 1000},
        {"moneda_com_int", ColumnType::Text, 3},
        {"val_comanda", ColumnType::Double},
        {"da_nu_ue", ColumnType::Boolean},
        {"proc_comision_la_vinzare_romania", ColumnType::Double},
        {"proc_comision_la_vinzare_extern", ColumnType::Double},
        {"comision_calculat", ColumnType::Double},
        {"proc_comision_articol", ColumnType::Double},
        {"loc1", ColumnType::Text, 2},
        {"loc2", ColumnType::Text, 2},
        {"eroare", ColumnType::Text, 100},
    };
    // A period from 1 to 30 June lies in one month and passes; 20 June to 5 July is an error.
    // datesOnShow has the dates set when the window is shown. Designated initialisers have to
    // follow the declaration order of the members, so a further rule must be put in its proper
    // place, and one not named takes its default.
    definition.rules = {.variant = PeriodVariant::OwnQuery,
                        .sameMonth = SameMonthCheck::Error,
                        .nullDateMessage = selectDesiredPeriod,
                        .datesOnShow = true,
                        .hourglass = Hourglass::AfterWrite};
    // The first search opens the query; a later one refreshes the open query instead of closing
    // it.
    definition.run = QueryRun::RefreshOrOpen;
    definition.searchButton = QStringLiteral("cxButton1");
    // All 87 fields have a column, but in an order of the grid's own: com_int, headed decont,
    // comes first, while the field list begins with data_doc. A field added to that list needs an
    // entry here too, or it is fetched without being shown.
    definition.grid.columns = gridColumns(
        {
            "com_int",
            "data_doc",
            "tip_doc",
            "nr_doc",
            "articol",
            "partener",
            "venituri",
            "cheltuieli",
            "profit",
            "furnizor",
            "val_furn_previz",
            "cheltuieli_doc_moneda",
            "activitate",
            "conts",
            "conta",
            "proc_tva",
            "tip_tratare_tva",
            "detaliu_text",
            "data_confirmare_decont",
            "moneda",
            "gr_com_int",
            "detaliu_articol",
            "cod_rezervare_furn",
            "da_nu_ue",
            "val_lei",
            "nr_bilet",
            "da_nu_voucher",
            "data_confirmare",
            "venituri_moneda",
            "com_int_sup",
            "comision_calculat",
            "curs",
            "cheltuieli_moneda",
            "cod_cci",
            "da_nu_persoana_juridica",
            "emitent",
            "eu_punct_lucru",
            "data_sf_comanda",
            "modificat",
            "scv",
            "emitent_com_int",
            "venituri_doc_moneda",
            "valoare",
            "valoare_lei",
            "loc",
            "nr_obiect",
            "locatie_magazie",
            "data_expirare",
            "doc_poz_id_ext",
            "doc_id_ext",
            "gr_chelt_ven_postc",
            "proc_tva_articol",
            "proc_tva_inclus",
            "proc_tva_poz",
            "da_nu_servicii_turism",
            "data_crono",
            "tara_destinatie",
            "urm_incasare",
            "urm_plata",
            "adaos",
            "data_incep",
            "data_sf",
            "chelt_ven",
            "val",
            "grup_tip_tva",
            "grupa_articol",
            "venituri_doc",
            "cheltuieli_doc",
            "profit_doc",
            "data_ins",
            "mon_furn",
            "da_nu_returnare_piese_inlocuite",
            "grup_detaliu",
            "oras_destinatie",
            "activitate_superioara",
            "tara_plecare",
            "oras_plecare",
            "data_sf_initiala",
            "obs_aproviz",
            "moneda_com_int",
            "val_comanda",
            "proc_comision_la_vinzare_romania",
            "proc_comision_la_vinzare_extern",
            "proc_comision_articol",
            "loc1",
            "loc2",
            "eroare",
        },
        settlementCaptions());
    // No display format: the sum shows as the grid shows any number without one.
    definition.grid.footerSummaries = {sumOf(QStringLiteral("valoare_lei"))};
    // Copied once the footer list is filled; the other way round the groups would get an empty
    // list. With group sums of 200 and -50, the grid footer shows 150.
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conts")};
    // The only export of this window; it is matched by name to the button beside the period group.
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export Excel"), ExportVariant::GridXlsx,
         QStringLiteral("VerifDecontTurism.xlsx"), AfterExport::Nothing},
    };
    // Layouts are stored under this text, so it has to stay as it is for users to find the ones
    // they have saved.
    definition.layoutKey = QStringLiteral("JYR VerificareDecontTurism");
    definition.layoutButton = QStringLiteral("cxButton4");
    definition.document = DocumentFields{};
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &verifDecontTurismDefinition() {
    // However many callers arrive together, build() completes once. The const reference lets each
    // window read the shared definition without being able to change it.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
