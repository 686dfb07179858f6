/*
 * Builds the trial balance window from its definition and turns the activation of a data row into
 * a statement target, which the drill opens if there is one.
 */
#include "u_frmBalantaVerificare.h"

#include "AccountStatementDrill.h"
#include "BalantaVerificareDefinition.h"

#include <grid/view/GridTableView.h>
#include <widgets/HandlerGuard.h>

TfrmBalantaVerificare::TfrmBalantaVerificare(QWidget *parent)
    : reports::AnalysisForm(reports::balantaVerificareDefinition(), parent)
    , m_drill(std::make_unique<reports::AccountStatementDrill>())
    , dsBalantaVerificare(analysis().query()) {
    connect(&analysis().view(), &toolkit::grid::GridTableView::dataRowActivated, this,
            [this](qsizetype dataRow) {
                toolkit::runHandler([this, dataRow] {
                    if (const auto target = reports::statementTarget(analysis().run(), dataRow))
                        m_drill->open(*target);
                });
            });
}

// Defined here because unique_ptr needs the complete AccountStatementDrill, which the header only
// forward-declares.
TfrmBalantaVerificare::~TfrmBalantaVerificare() = default;
