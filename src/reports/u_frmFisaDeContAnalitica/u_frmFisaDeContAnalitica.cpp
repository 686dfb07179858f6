/*
 * Opens the analytic account statement as an AnalysisWindow over the form's controls, with the
 * account field added to the usual ones. The field's button opens a modal picker, which only fills
 * in the text.
 */
#include "u_frmFisaDeContAnalitica.h"

#include "ui_u_frmFisaDeContAnalitica.h"

#include "FisaDeContAnaliticaDefinition.h"
#include "HandlerGuard.h"
#include "u_frmConts_select.h"

namespace {

reports::AnalysisWindow::Controls controlsOf(TfrmFisaDeContAnalitica *window,
                                             const Ui::TfrmFisaDeContAnalitica &form) {
    reports::AnalysisWindow::Controls controls = reports::controlsOf(window, form, form.Label3);
    // Has to be set before the controls reach the AnalysisWindow, which gets them in its
    // constructor.
    controls.account = form.cxButtonEdit1;
    return controls;
}

} // namespace

TfrmFisaDeContAnalitica::TfrmFisaDeContAnalitica(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmFisaDeContAnalitica>(this))
    , m_analysis(std::make_unique<reports::AnalysisWindow>(reports::fisaDeContAnaliticaDefinition(),
                                                           controlsOf(this, *m_ui)))
    , dsFisaContAnalitic(m_analysis->query()) {
    toolkit::connectHandler(m_ui->cxButtonEdit1, &toolkit::ButtonEdit::buttonClicked, this,
                            &TfrmFisaDeContAnalitica::cxButtonEdit1PropertiesButtonClick);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
TfrmFisaDeContAnalitica::~TfrmFisaDeContAnalitica() = default;

void TfrmFisaDeContAnalitica::cxButtonEdit1PropertiesButtonClick() {
    TfrmConts_select &picker = frmConts_select();
    if (picker.exec() != QDialog::Accepted)
        return;
    // An accepted picker may still return no account; the field then keeps its text.
    if (const std::optional<QString> conts = picker.selectedConts())
        m_ui->cxButtonEdit1->setText(*conts);
}
