/*
 * Opens the account statement window and lets the account edit's button fill in an account from
 * the picker.
 */
#include "u_frmFisaDeContAnalitica.h"

#include "FisaDeContAnaliticaDefinition.h"

#include <reports/common/u_frmConts_select.h>
#include <widgets/ButtonEdit.h>
#include <widgets/HandlerGuard.h>

TfrmFisaDeContAnalitica::TfrmFisaDeContAnalitica(QWidget *parent)
    : reports::AnalysisForm(reports::fisaDeContAnaliticaDefinition(), parent)
    , dsFisaContAnalitic(analysis().query()) {
    toolkit::connectHandler(ui().cxButtonEdit1, &toolkit::ButtonEdit::buttonClicked, this,
                            &TfrmFisaDeContAnalitica::cxButtonEdit1PropertiesButtonClick);
}

void TfrmFisaDeContAnalitica::cxButtonEdit1PropertiesButtonClick() {
    TfrmConts_select &picker = frmConts_select();
    if (picker.exec() != QDialog::Accepted)
        return;
    // An accepted dialog may still come back without an account; the edit then keeps its text, as
    // it does after a cancel.
    if (const std::optional<QString> conts = picker.selectedConts())
        ui().cxButtonEdit1->setText(*conts);
}
