#include "u_frmAnalizaContabilaDetaliata.h"

#include "ui_u_frmAnalizaContabilaDetaliata.h"

#include "AnalizaContabilaDetaliataDefinition.h"
#include "GridLayoutDialogHook.h"
#include "GridTable.h"
#include "GridTableView.h"
#include "u_dmJyr.h"
#include "u_frmGridStyle.h"

#include <QCloseEvent>
#include <QShowEvent>

#include <stdexcept>

using toolkit::ColumnType;
using toolkit::db::FieldDefinition;

namespace {

TfrmAnalizaContabilaDetaliata *instance = nullptr;

} // namespace

TfrmAnalizaContabilaDetaliata::TfrmAnalizaContabilaDetaliata(QWidget *parent)
    : QWidget(parent)
    , dsViewContabDet(dmJyr().pgConn)
    , dsDataList(dmJyr().pgConn)
    , m_ui(std::make_unique<Ui::TfrmAnalizaContabilaDetaliata>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmAnalizaContabilaDetaliata"));
    dsDataList.setObjectName(QStringLiteral("dsDataList"));
    dsDataList.setSql({QStringLiteral("select *"), QStringLiteral("from data_list"),
                       QStringLiteral(";"), QStringLiteral("  ")});
    dsDataList.setFieldDefinitions({
        FieldDefinition{"data_incep", ColumnType::Date, 0, true},
        FieldDefinition{"data_sf", ColumnType::Date},
        FieldDefinition{"data_incep_f", ColumnType::Date},
        FieldDefinition{"data_sf_f", ColumnType::Date},
        FieldDefinition{"data_incep_bal", ColumnType::Date},
        FieldDefinition{"data_sf_bal", ColumnType::Date},
        FieldDefinition{"moneda_raportare", ColumnType::Text, 3},
        FieldDefinition{"curs_raportare", ColumnType::Double},
    });
    m_analysis = new reports::AnalysisWindow(
        reports::analizaContabilaDetaliataDefinition(),
        {this, m_ui->cxDateEdit1, m_ui->cxDateEdit2, m_ui->cxGrid1, m_ui->StatusBar1},
        dsViewContabDet, &dsDataList);
    // The grid's own bars (group-by box, navigator) come after its rows.
    setTabOrder(m_ui->cxButton1, m_ui->cxGrid1->tableView()->table());
    setTabOrder(m_ui->cxGrid1->tableView()->table(), m_ui->cxButton3);

    connect(m_ui->cxDateEdit1, &toolkit::DateEdit::exited, this,
            &TfrmAnalizaContabilaDetaliata::cxDateEdit1Exit);
    connect(m_ui->cxDateEdit2, &toolkit::DateEdit::exited, this,
            &TfrmAnalizaContabilaDetaliata::cxDateEdit2Exit);
    connect(m_ui->cxButton1, &QPushButton::clicked, this,
            &TfrmAnalizaContabilaDetaliata::cxButton1Click);
    connect(m_ui->cxButton2, &QPushButton::clicked, this,
            &TfrmAnalizaContabilaDetaliata::cxButton2Click);
    connect(m_ui->cxButton3, &QPushButton::clicked, this,
            &TfrmAnalizaContabilaDetaliata::cxButton3Click);
    connect(m_ui->cxButton4, &QPushButton::clicked, this,
            &TfrmAnalizaContabilaDetaliata::cxButton4Click);
    instance = this;
}

TfrmAnalizaContabilaDetaliata::~TfrmAnalizaContabilaDetaliata() {
    if (instance == this)
        instance = nullptr;
    // The controls go after this object: a date edit losing the focus on its way out must not
    // reach the handlers any more.
    disconnect(m_ui->cxDateEdit1, nullptr, this, nullptr);
    disconnect(m_ui->cxDateEdit2, nullptr, this, nullptr);
    // The grid goes with the controls, after the query it is bound to.
    m_ui->cxGrid1->tableView()->setDataSource(nullptr);
}

void TfrmAnalizaContabilaDetaliata::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmAnalizaContabilaDetaliata::closeEvent(QCloseEvent *event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmAnalizaContabilaDetaliata::FormShow() {
    m_analysis->presetCurrentMonth();
}

void TfrmAnalizaContabilaDetaliata::FormClose() {
    dsViewContabDet.close();
}

void TfrmAnalizaContabilaDetaliata::cxDateEdit1Exit() {
    m_analysis->snapFirstDate();
}

void TfrmAnalizaContabilaDetaliata::cxDateEdit2Exit() {
    m_analysis->snapSecondDate();
}

void TfrmAnalizaContabilaDetaliata::cxButton1Click() {
    m_analysis->search();
}

void TfrmAnalizaContabilaDetaliata::cxButton2Click() {
    m_analysis->exportClick(QStringLiteral("cxButton2"));
}

void TfrmAnalizaContabilaDetaliata::cxButton3Click() {
    m_analysis->exportClick(QStringLiteral("cxButton3"));
}

void TfrmAnalizaContabilaDetaliata::cxButton4Click() {
    if (!reports::hasGridLayoutDialog())
        frmGridStyle();
    m_analysis->layoutClick();
}

TfrmAnalizaContabilaDetaliata &frmAnalizaContabilaDetaliata() {
    if (!instance)
        throw std::logic_error("the detailed accounting analysis window has not been created");
    return *instance;
}
