/*
 * Describes the account statement: a query over a period and one synthetic account, shown with a
 * running balance. window() supplies the dates, the account edit and the status bar, and build()
 * ties them to the rules, the account parameter and the csv export. The running balance makes
 * sense only in the order the query delivers, so build() attaches a note to its columns. The
 * accessor builds the definition on first use and returns the same object to every caller.
 */
#include "FisaDeContAnaliticaDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    FormItem searchRow
        = row(QStringLiteral("searchRow"),
              {label(QStringLiteral("Label4"), QStringLiteral("Perioada de la :"), true),
               fromDate(widthUpTo(130), {110, 0}),
               label(QStringLiteral("Label5"), QStringLiteral("Pana la :"), true),
               toDate(widthUpTo(130), {110, 0}), space(16),
               label(QStringLiteral("Label1"), QStringLiteral("Conts :"), true),
               accountEdit(QStringLiteral("cxButtonEdit1"), {120, 0}, widthUpTo(160)),
               button(QStringLiteral("btnCauta"), QStringLiteral("Cauta"), true), stretch({0, 0})});
    // Set before searchRow goes into the list below, which copies it; a change made afterwards
    // would not reach the window.
    searchRow.spacing = 6;
    FormItem formLayout = column(
        QStringLiteral("formLayout"),
        {title(14), searchRow, line(), grid(),
         row(QStringLiteral("exportRow"), {button(QStringLiteral("cxButton2")), stretch({0, 0})}),
         statusBar()});
    formLayout.spacing = 6;
    // Left, top, right and bottom: the zero at the bottom lets the status bar reach the lower edge
    // of the window.
    formLayout.margins = QMargins(8, 8, 8, 0);
    return {QStringLiteral("frmFisaDeContAnalitica"), {1280, 720}, formLayout};
}

AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("fisa-cont");
    definition.title = QStringLiteral("Fisa De Cont Analitic");
    definition.menuButton = QStringLiteral("btnFisaCont");
    definition.menuCaption = QStringLiteral("Fisa de Cont");
    definition.menuPlace = 1;
    definition.queryName = QStringLiteral("dsFisaContAnalitic");
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmFisaDeContAnalitica/dsFisaContAnalitic.sql"));
    definition.fields = {
        {"conts", ColumnType::Text, 7},
        {"conta", ColumnType::Text, 25},
        {"moneda", ColumnType::Text, 3},
        {"data_doc", ColumnType::Date},
        {"tip_doc", ColumnType::Text, 7},
        {"nr_doc", ColumnType::Text, 15},
        {"valoare_db", ColumnType::Double},
        {"valoare_cr", ColumnType::Double},
        {"curs", ColumnType::Double},
        {"valoare_db_lei", ColumnType::Double},
        {"valoare_cr_lei", ColumnType::Double},
        {"conts_coresp", ColumnType::Text, 7},
        {"conta_coresp", ColumnType::Text, 25},
        {"explicatie", ColumnType::Text, 100},
        {"sold_db", ColumnType::Double},
        {"sold_cr", ColumnType::Double},
        {"sold_db_lei", ColumnType::Double},
        {"sold_cr_lei", ColumnType::Double},
        {"sold_db_incremental", ColumnType::Double},
        {"sold_cr_incremental", ColumnType::Double},
        {"sold_db_lei_incremental", ColumnType::Double},
        {"sold_cr_lei_incremental", ColumnType::Double},
        {"rulaj_db_incremental", ColumnType::Double},
        {"rulaj_cr_incremental", ColumnType::Double},
        {"rulaj_db_lei_incremental", ColumnType::Double},
        {"rulaj_cr_lei_incremental", ColumnType::Double},
        {"data_incep", ColumnType::Date},
        {"data_sf", ColumnType::Date},
        {"nr_crt", ColumnType::BigInt},
        {"partener", ColumnType::Text, 100},
        {"sold_final", ColumnType::Double},
        {"tip_sold_final", ColumnType::Text},
        {"sold_final_lei", ColumnType::Double},
        {"emitent", ColumnType::Text, 100},
    };
    // sameMonth is left at its default, since a statement may run over several months.
    // accountCheck adds a check on the account, and snapping acts when a date is changed.
    definition.rules = {.variant = PeriodVariant::SharedQuery,
                        .accountCheck = true,
                        .nullDateMessage = chooseDesiredPeriod,
                        .snapping = DateSnapping::OnChange};
    definition.run = QueryRun::CloseThenOpen;
    // Names the query parameter for the synthetic account entered in cxButtonEdit1. No
    // searchButton is set in this definition, so that member keeps its default.
    definition.accountParameter = QStringLiteral("pConts");
    // Fourteen fields are fetched without a column: curs, nr_crt and the sold_ and rulaj_ fields
    // other than sold_final and sold_final_lei.
    definition.grid.columns = gridColumns(
        {"conts",          "conta",          "data_doc",     "tip_doc",      "explicatie",
         "partener",       "nr_doc",         "conts_coresp", "conta_coresp", "moneda",
         "valoare_db_lei", "valoare_cr_lei", "valoare_db",   "valoare_cr",   "sold_final_lei",
         "sold_final",     "tip_sold_final", "data_incep",   "data_sf",      "emitent"},
        {{QStringLiteral("emitent"), QStringLiteral("user")}});
    // The query adds up the final balance row by row in the statement's order.
    const QString balanceNote = QStringLiteral(
        "Soldul final urmeaza ordinea fisei de cont: sortat sau filtrat, nu mai este soldul "
        "randurilor de deasupra");
    // With a debit of 100 and then a credit of 40 from a zero opening, the rows carry balances of
    // 100 and 60; in reverse order the first row would read 60 although only the 40 stands there.
    for (const char *field : {"sold_final_lei", "sold_final", "tip_sold_final"})
        definition.grid.orderNotes.insert(QString::fromLatin1(field), balanceNote);
    // conta tells the analytic accounts of a statement apart, while conts is the same throughout,
    // as a search covers one synthetic account.
    definition.grid.printKeyColumns = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                       QStringLiteral("nr_doc"), QStringLiteral("conta")};
    // StatusBarPrefixed reports the export in the status bar, which window() provides as the last
    // item of its column.
    definition.exports
        = {{QStringLiteral("cxButton2"), QStringLiteral("Export csv"), ExportVariant::GridCsv,
            QStringLiteral("FisaContAnalitic.csv"), AfterExport::StatusBarPrefixed}};
    definition.document = DocumentFields{};
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &fisaDeContAnaliticaDefinition() {
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
