/*
 * Ties one analysis definition to a live query and a grid engine, and runs its searches and
 * exports. Construction only prepares the query and the grid design; search() fetches the rows and
 * remembers its input, which printHeading() and write() then use. The definition and the shared
 * period row are held by reference, so both must outlive the run.
 */
#include "AnalysisRun.h"

#include "AnalysisOutput.h"
#include "PeriodSearch.h"

#include <data/u_dmJyr.h>
#include <grid/engine/GridEngine.h>

#include <QScopeGuard>

namespace reports {

AnalysisRun::AnalysisRun(const AnalysisDefinition &definition, toolkit::db::Connection &connection,
                         toolkit::db::Query &sharedPeriodRow, toolkit::grid::GridEngine *engine)
    : m_definition(definition)
    , m_sharedPeriodRow(sharedPeriodRow)
    , m_query(connection)
    , m_engine(engine) {
    m_query.setObjectName(definition.queryName);
    m_query.setSql(definition.sql);
    m_query.setFieldDefinitions(definition.fields);
    m_query.setReadOnly(true);
    // Only this variant creates m_ownPeriodRow; elsewhere its presence alone decides between the
    // run's own row and the shared one.
    if (definition.rules.variant == PeriodVariant::OwnQuery) {
        m_ownPeriodRow = std::make_unique<toolkit::db::Query>(connection);
        m_ownPeriodRow->setObjectName(QStringLiteral("dsDataList"));
        m_ownPeriodRow->setSql(TdmJyr::ownPeriodRowSql());
        m_ownPeriodRow->setFieldDefinitions(TdmJyr::periodRowFields());
    }
    if (!m_engine) {
        m_ownEngine = std::make_unique<toolkit::grid::GridEngine>();
        m_engine = m_ownEngine.get();
        m_engine->setDataSource(&m_query);
    }
    // Applied to a view's engine as well as to the run's own, so a view's earlier columns and
    // groups are replaced.
    applyGridDesign(*m_engine, definition.grid);
}

AnalysisRun::~AnalysisRun() {
    // The engine follows the query; it lets go of it before the query goes.
    if (m_ownEngine)
        m_ownEngine->setDataSource(nullptr);
}

toolkit::db::Query *AnalysisRun::periodRowQuery() const {
    if (m_definition.rules.variant == PeriodVariant::QueryParameters)
        return nullptr;
    return m_ownPeriodRow ? m_ownPeriodRow.get() : &m_sharedPeriodRow;
}

void AnalysisRun::search(const SearchInput &input, toolkit::db::FetchProgress *progress) {
    m_query.setFetchProgress(progress);
    // The progress object belongs to the caller and may be gone after this call, so the query
    // drops its pointer even when the search throws.
    const auto forget = qScopeGuard([this] { m_query.setFetchProgress(nullptr); });
    PeriodSearch steps;
    steps.rules = m_definition.rules;
    steps.analysisQuery = &m_query;
    steps.periodRowQuery = m_ownPeriodRow ? m_ownPeriodRow.get() : &m_sharedPeriodRow;
    steps.run = m_definition.run;
    // The account is copied into the step, while the parameter name is read through `this`. An
    // analysis without an account parameter leaves prepareQuery unset.
    if (!m_definition.accountParameter.isEmpty())
        steps.prepareQuery = [this, account = input.account] {
            m_query.setParameter(m_definition.accountParameter, account, toolkit::ColumnType::Text);
        };
    runPeriodSearch(steps, input.account, input.first, input.second);
    // Reached only when nothing threw, so a refused or cancelled search leaves the previous input,
    // and with it the previous print heading.
    m_searched = input;
}

toolkit::grid::PrintHeading AnalysisRun::printHeading() const {
    toolkit::grid::PrintHeading heading;
    heading.title = m_definition.title;
    heading.author = m_operatorCode;
    // Before the first completed search the heading carries just the title and the operator.
    if (!m_searched)
        return heading;
    const QString &format = m_engine->formatter().dateFormat();
    const auto text = [&format](const DateValue &date) {
        return date ? date->toString(format) : QString();
    };
    // An empty date prints as nothing: with the format dd.MM.yyyy, a first date of 1 March 2024
    // and no second one give "Perioada: 01.03.2024 - ".
    heading.subtitle = QStringLiteral("Perioada: %1 - %2")
                           .arg(text(m_searched->first), text(m_searched->second));
    if (!m_definition.accountParameter.isEmpty() && !m_searched->account.isEmpty())
        heading.subtitle += QStringLiteral("   Cont: ") + m_searched->account;
    return heading;
}

QString AnalysisRun::write(ExportVariant variant, const QString &fileName, char separator,
                           toolkit::grid::ExportProgress *progress) const {
    // Only the PDF writer is handed these options; the other variants come out the same whatever
    // they hold.
    toolkit::grid::PrintOptions options = printOptionsOf(m_definition.grid);
    options.openEveryGroup = true;
    return writeAnalysisFile(variant, m_query, *m_engine, fileName, separator, printHeading(),
                             progress, options);
}

} // namespace reports
