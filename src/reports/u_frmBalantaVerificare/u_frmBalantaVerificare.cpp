#include "u_frmBalantaVerificare.h"

#include "ui_u_frmBalantaVerificare.h"

#include "AccountStatementDrill.h"
#include "BalantaVerificareDefinition.h"
#include "GridTableView.h"
#include "HandlerGuard.h"

TfrmBalantaVerificare::TfrmBalantaVerificare(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmBalantaVerificare>(this))
    , m_analysis(std::make_unique<reports::AnalysisWindow>(
          reports::balantaVerificareDefinition(), reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , m_drill(std::make_unique<reports::AccountStatementDrill>())
    , dsBalantaVerificare(m_analysis->query()) {
    connect(&m_analysis->view(), &toolkit::grid::GridTableView::dataRowActivated, this,
            [this](qsizetype dataRow) {
                toolkit::runHandler([this, dataRow] {
                    if (const auto target = reports::statementTarget(m_analysis->run(), dataRow))
                        m_drill->open(*target);
                });
            });
}

TfrmBalantaVerificare::~TfrmBalantaVerificare() = default;
