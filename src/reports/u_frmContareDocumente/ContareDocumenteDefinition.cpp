/*
 * Sets up the posting review as data: build() gathers the query, its fields, the one-month rule,
 * the grid with its sums, the exports and the stored layouts into one AnalysisDefinition, and
 * window() lays out the controls that go with them. accountCaptions() renames four account columns
 * so that the two sides of a posting can be told apart. The accessor at the end builds the
 * definition on its first call and hands out that one object from then on. Fields and controls are
 * matched by name, so a renamed one has to be followed through every list that mentions it.
 */
#include "ContareDocumenteDefinition.h"

#include <QHash>

namespace reports {

using toolkit::ColumnType;

namespace {

// The debit account stands first in a posting, the credit account beside it.
const QHash<QString, QString> &accountCaptions() {
    // Maps a field name to the heading shown for it; the field keeps its own name in the query,
    // the sums and the print keys. A posting with conts 5121 and conts_coresp 4111 thus shows 5121
    // under conts_db and 4111 under conts_cr. Being static, the table is built on the first call
    // and shared by reference afterwards.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("conts"), QStringLiteral("conts_db")},
        {QStringLiteral("conta"), QStringLiteral("conta_db")},
        {QStringLiteral("conts_coresp"), QStringLiteral("conts_cr")},
        {QStringLiteral("conta_coresp"), QStringLiteral("conta_cr")},
    };
    return captions;
}

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    // The left column keeps the title and the period search together, and the stretch after it
    // pushes the layout button to the right edge. cxButton3 and cxButton4 stand without captions
    // because build() gives those with the exports.
    return {QStringLiteral("frmContareDocumente"),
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
                        {button(QStringLiteral("cxButton3")), button(QStringLiteral("cxButton4")),
                         stretch()})})};
}

// Starts from a default AnalysisDefinition, so whatever is not assigned below keeps its default.
// groupSummaries is the one assignment that reads another and has to stay after footerSummaries.
AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("contare-documente");
    definition.title = QStringLiteral("Contare Documente");
    definition.menuButton = QStringLiteral("btnContareDoc");
    definition.menuCaption = QStringLiteral("Contare Documente");
    definition.menuPlace = 4;
    // The SQL resource below and the window's reference to the query carry the same name.
    definition.queryName = QStringLiteral("dsView_Contab_Det");
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmContareDocumente/dsView_Contab_Det.sql"));
    // Every column, sum and print key below names one of these fields. The order is separate from
    // the grid's: aplicatie comes first here but seventeenth among the columns.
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
        {"canal_vanzare", ColumnType::Text},
        {"tara_vanzare", ColumnType::Text, 3},
        {"gr_canal_vanzare", ColumnType::Text},
        {"da_nu_validat_contabil", ColumnType::Boolean},
        {"capitol_bugetar", ColumnType::Text, 20},
        {"den_capitol_bugetar", ColumnType::Text},
        {"cont_db_ext", ColumnType::Text, 20},
        {"den_cont_db_ext", ColumnType::Text},
        {"cont_cr_ext", ColumnType::Text, 20},
        {"den_cont_cr_ext", ColumnType::Text},
        {"traducere_engleza", ColumnType::Text},
    };
    // One calendar month: a period over two months would mix postings of different closings.
    definition.rules = {.variant = PeriodVariant::SharedQuery,
                        .sameMonth = SameMonthCheck::MessageBox,
                        .nullDateMessage = chooseDesiredPeriod};
    // A search may be repeated with another month, so the query is to be closed first and opened
    // again to fetch the rows of the new period.
    definition.run = QueryRun::CloseThenOpen;
    // Repeats the name that window() gives to the Cauta button; the compiler does not notice if
    // only one of them is changed.
    definition.searchButton = QStringLiteral("cxButton1");
    // Fetched without a column: explicatie, eu_punct_lucru_coresp, partener_punct_lucru and
    // eu_punct_lucru_procesare.
    definition.grid.columns = gridColumns({"conts",
                                           "conta",
                                           "conts_coresp",
                                           "conta_coresp",
                                           "valoare_lei",
                                           "reprezentind",
                                           "data_doc",
                                           "tip_doc",
                                           "nr_doc",
                                           "com_int",
                                           "loc",
                                           "jurnal",
                                           "moneda",
                                           "valoare",
                                           "moneda_coresp",
                                           "valoare_coresp",
                                           "aplicatie",
                                           "scv",
                                           "articol",
                                           "detaliu_articol",
                                           "partener",
                                           "imp_taxa",
                                           "activitate",
                                           "lot",
                                           "magazie_sursa",
                                           "da_nu_contare",
                                           "da_nu_in_postcalcul",
                                           "gr_chelt_ven_postc",
                                           "nr_obiect",
                                           "casa",
                                           "banca_eu",
                                           "cont_banca_eu",
                                           "deb_cred",
                                           "eu_punct_lucru",
                                           "eroare1",
                                           "eroare2",
                                           "eroare3",
                                           "data_contare",
                                           "data_incep",
                                           "data_sf",
                                           "capitol_bugetar",
                                           "traducere_engleza",
                                           "den_capitol_bugetar",
                                           "cont_db_ext",
                                           "den_cont_db_ext",
                                           "cont_cr_ext",
                                           "den_cont_cr_ext",
                                           "canal_vanzare",
                                           "tara_vanzare",
                                           "gr_canal_vanzare",
                                           "da_nu_validat_contabil"},
                                          accountCaptions());
    // The sums are given by field name, so the captions play no part in finding them, and all
    // three share one number format.
    definition.grid.footerSummaries = {sumOf(QStringLiteral("valoare"), amountFormat),
                                       sumOf(QStringLiteral("valoare_coresp"), amountFormat),
                                       sumOf(QStringLiteral("valoare_lei"), amountFormat)};
    // A copy of the list, not a link: a sum added to footerSummaries after this line would be
    // missing from the group footers.
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    // Field names, not headings: conts is the column shown as conts_db. It adds the debit account
    // to the document's date, type and number.
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conts")};
    // The text and the XLSX export each belong to a button in the bottom row of window(), matched
    // by name. AfterExport::Nothing asks for no follow-up once the file is written.
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export csv"), ExportVariant::GridText,
         QStringLiteral("ContareDocumente.csv"), AfterExport::Nothing},
        {QStringLiteral("cxButton4"), QStringLiteral("Export Excel"), ExportVariant::GridXlsx,
         QStringLiteral("ContareDocumente.xlsx"), AfterExport::Nothing},
    };
    // Identifies the stored layouts of this grid, so another text here would leave those stored
    // under the present one behind. The title and the menu caption can change without touching it.
    definition.layoutKey = QStringLiteral("JYR ContareDocumente");
    // The name given to layoutButton() in the top row of window().
    definition.layoutButton = QStringLiteral("cxButton2");
    definition.document = DocumentFields{};
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &contareDocumenteDefinition() {
    // The language guards this initialisation: concurrent first calls still give one finished
    // definition, and if build() throws, the next call tries again.
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
