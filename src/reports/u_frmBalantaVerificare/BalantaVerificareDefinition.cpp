#include "BalantaVerificareDefinition.h"

namespace reports {

using toolkit::ColumnType;

namespace {

const QString title = QStringLiteral("Balanta de Verificare");

// The ten amounts, side by side: debit, then credit.
const QStringList amounts
    = {"sold_init_an_db", "sold_init_an_cr", "rulaj_prec_db", "rulaj_prec_cr", "rulaj_per_db",
       "rulaj_per_cr",    "total_sume_db",   "total_sume_cr", "sold_final_db", "sold_final_cr"};

// The window: where its controls stand and what they say.
FormLayout window() {
    using namespace form;
    return {
        QStringLiteral("frmBalantaVerificare"),
        {1280, 720},
        column(QStringLiteral("formLayout"),
               {form::title(14),
                row(QStringLiteral("periodLayout"),
                    {label(QStringLiteral("Label4"), QStringLiteral("Perioada de la :"), true),
                     fromDate(), label(QStringLiteral("Label5"), QStringLiteral("Pana la :"), true),
                     toDate(), button(QStringLiteral("btnCauta"), QStringLiteral("Cauta"), true),
                     stretch(), layoutButton(QStringLiteral("cxButton2"))}),
                grid(),
                row(QStringLiteral("exportLayout"),
                    {button(QStringLiteral("cxButton3")), button(QStringLiteral("cxButton4")),
                     button(QStringLiteral("cxButton5")), stretch()}),
                statusBar()})};
}

AnalysisDefinition build() {
    AnalysisDefinition definition;
    definition.commandName = QStringLiteral("balanta-verificare");
    definition.title = title;
    definition.menuButton = QStringLiteral("btnBalantaVerificare");
    definition.menuCaption = title;
    definition.menuPlace = 9;
    definition.queryName = QStringLiteral("dsBalantaVerificare");
    definition.sql
        = queryText(QStringLiteral(":/queries/u_frmBalantaVerificare/dsBalantaVerificare.sql"));
    definition.fields = {
        {"clasa", ColumnType::Text, 1},       {"conts", ColumnType::Text, 7},
        {"den_conts", ColumnType::Text, 100}, {"conta", ColumnType::Text, 25},
        {"den_conta", ColumnType::Text, 100},
    };
    for (const QString &amount : amounts)
        definition.fields.push_back({amount.toStdString(), ColumnType::Double});
    // Whole months of one year, as the account statement takes them. The views read the year
    // from 1 January to the period's end: the opening balances of the year, and the movements
    // that the query splits at the period's first day.
    definition.rules = {.variant = PeriodVariant::SharedQuery,
                        .nullDateMessage = chooseDesiredPeriod,
                        .snapping = DateSnapping::OnChange,
                        .sameYear = true,
                        .refuseReversed = true,
                        .read = PeriodRead::YearToDate};
    definition.run = QueryRun::CloseThenOpen;
    definition.grid.columns = gridColumnsOf(definition.fields);
    for (toolkit::grid::GridColumn &column : definition.grid.columns) {
        if (amounts.contains(column.field))
            column.format = amountFormat;
    }
    for (const QString &amount : amounts)
        definition.grid.footerSummaries.push_back(sumOf(amount, amountFormat));
    definition.grid.groupSummaries = definition.grid.footerSummaries;
    definition.grid.filterRow = true;
    definition.grid.footer = true;
    definition.grid.groupFooters = true;
    definition.grid.indicator = true;
    // Class and synthetic account totals in the group footers; with the synthetic accounts'
    // groups closed the grid reads as the synthetic trial balance.
    definition.grid.groupedBy = {QStringLiteral("clasa"), QStringLiteral("conts")};
    definition.grid.groupsExpanded = true;
    // A line is its account: on paper the accounts stand at the left of every page across.
    definition.grid.printKeyColumns = {QStringLiteral("conts"), QStringLiteral("conta")};
    // The class and synthetic account footers and the grand total are the figures an accountant
    // checks and files (debit equal to credit on each pair); sums carried from page to page
    // would stand between them and add up nothing a reader of the balance looks for.
    definition.grid.printPageTotals = false;
    definition.exports = {
        {QStringLiteral("cxButton3"), QStringLiteral("Export csv (Grid)"), ExportVariant::GridCsv,
         QStringLiteral("BalantaVerificare.csv"), AfterExport::StatusBarPrefixed},
        {QStringLiteral("cxButton4"), QStringLiteral("Export csv (Toate Datele)"),
         ExportVariant::AllRows, QStringLiteral("BalantaVerificare.csv"),
         AfterExport::StatusBarPrefixed},
        {QStringLiteral("cxButton5"), QStringLiteral("Export Excel"), ExportVariant::GridXlsx,
         QStringLiteral("BalantaVerificare.xlsx"), AfterExport::StatusBarPrefixed},
    };
    definition.layoutKey = QStringLiteral("JYR BalantaVerificare");
    definition.layoutButton = QStringLiteral("cxButton2");
    definition.form = window();
    return definition;
}

} // namespace

const AnalysisDefinition &balantaVerificareDefinition() {
    static const AnalysisDefinition definition = build();
    return definition;
}

} // namespace reports
