#include "u_frmFisaDeContAnalitica.h"

#include "ui_u_frmFisaDeContAnalitica.h"

#include "FisaDeContAnaliticaDefinition.h"
#include "GridTable.h"
#include "GridTableView.h"
#include "u_dmJyr.h"
#include "u_frmConts_select.h"

TfrmFisaDeContAnalitica::TfrmFisaDeContAnalitica(QWidget *parent)
    : QWidget(parent)
    , dsFisaContAnalitic(dmJyr().pgConn)
    , m_ui(std::make_unique<Ui::TfrmFisaDeContAnalitica>()) {
    m_ui->setupUi(this);
    m_analysis = new reports::AnalysisWindow(
        reports::fisaDeContAnaliticaDefinition(),
        {this, m_ui->cxDateEdit1, m_ui->cxDateEdit2, m_ui->cxGrid1, m_ui->StatusBar1},
        dsFisaContAnalitic);
    // The grid's own bars (group-by box, navigator) come after its rows.
    setTabOrder(m_ui->cxButtonEdit1, m_ui->btnCauta);
    setTabOrder(m_ui->btnCauta, m_ui->cxGrid1->tableView()->table());
    setTabOrder(m_ui->cxGrid1->tableView()->table(), m_ui->cxButton2);

    connect(m_ui->btnCauta, &QPushButton::clicked, this, &TfrmFisaDeContAnalitica::btnCautaClick);
    connect(m_ui->cxButton2, &QPushButton::clicked, this, &TfrmFisaDeContAnalitica::cxButton2Click);
    connect(m_ui->cxButtonEdit1, &toolkit::ButtonEdit::buttonClicked, this,
            &TfrmFisaDeContAnalitica::cxButtonEdit1PropertiesButtonClick);
    connect(m_ui->cxDateEdit1, &toolkit::DateEdit::editValueChanged, this,
            &TfrmFisaDeContAnalitica::cxDateEdit1PropertiesEditValueChanged);
    connect(m_ui->cxDateEdit2, &toolkit::DateEdit::editValueChanged, this,
            &TfrmFisaDeContAnalitica::cxDateEdit2PropertiesEditValueChanged);
}

TfrmFisaDeContAnalitica::~TfrmFisaDeContAnalitica() {
    // The controls go after this object: a date edit losing the focus on its way out must not
    // reach the handlers any more.
    disconnect(m_ui->cxDateEdit1, nullptr, this, nullptr);
    disconnect(m_ui->cxDateEdit2, nullptr, this, nullptr);
    // The grid goes with the controls, after the query it is bound to.
    m_ui->cxGrid1->tableView()->setDataSource(nullptr);
}

void TfrmFisaDeContAnalitica::btnCautaClick() {
    m_analysis->search(m_ui->cxButtonEdit1->text());
}

void TfrmFisaDeContAnalitica::cxButton2Click() {
    m_analysis->exportClick(QStringLiteral("cxButton2"));
}

void TfrmFisaDeContAnalitica::cxButtonEdit1PropertiesButtonClick() {
    TfrmConts_select &picker = frmConts_select();
    if (picker.exec() != QDialog::Accepted)
        return;
    if (const std::optional<QString> conts = picker.selectedConts())
        m_ui->cxButtonEdit1->setText(*conts);
}

void TfrmFisaDeContAnalitica::cxDateEdit1PropertiesEditValueChanged() {
    m_analysis->snapFirstDate();
}

void TfrmFisaDeContAnalitica::cxDateEdit2PropertiesEditValueChanged() {
    m_analysis->snapSecondDate();
}
