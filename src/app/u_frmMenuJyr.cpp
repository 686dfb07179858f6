#include "u_frmMenuJyr.h"

#include "ui_u_frmMenuJyr.h"

#include "JyrWindows.h"
#include "u_dmJyr.h"
#include "u_frmLogin.h"

#include <stdexcept>

TfrmMenuJYR::TfrmMenuJYR(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TfrmMenuJYR>()) {
    m_ui->setupUi(this);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    m_ui->cxGroupBoxMenu->hide();

    connect(m_ui->btnLog, &QPushButton::clicked, this, &TfrmMenuJYR::btnLogClick);
    connect(m_ui->btnFisaCont, &QPushButton::clicked, this, &TfrmMenuJYR::btnFisaContClick);
    connect(m_ui->btnAnalizaProfitabilitate, &QPushButton::clicked, this,
            &TfrmMenuJYR::btnAnalizaProfitabilitateClick);
    connect(m_ui->btnAnalizaRegJurn, &QPushButton::clicked, this,
            &TfrmMenuJYR::btnAnalizaRegJurnClick);
    connect(m_ui->btnContareDoc, &QPushButton::clicked, this, &TfrmMenuJYR::btnContareDocClick);
    connect(m_ui->cxButton1, &QPushButton::clicked, this, &TfrmMenuJYR::cxButton1Click);
    connect(m_ui->btnAnalizaContabilaDetaliata, &QPushButton::clicked, this,
            &TfrmMenuJYR::btnAnalizaContabilaDetaliataClick);
    connect(m_ui->cxButton2, &QPushButton::clicked, this, &TfrmMenuJYR::cxButton2Click);
    connect(m_ui->cxButton3, &QPushButton::clicked, this, &TfrmMenuJYR::cxButton3Click);
}

TfrmMenuJYR::~TfrmMenuJYR() = default;

void TfrmMenuJYR::btnLogClick() {
    TdmJyr &dm = dmJyr();
    dm.glUser.clear();
    m_ui->lblUser->setText(dm.glUser);
    m_ui->cxGroupBoxMenu->hide();
    jyrWindows().frmLogin->exec();
    if (dm.glUser.isEmpty())
        throw std::runtime_error("Trebuie sa va autentificati...");
    m_ui->lblUser->setText(dm.glUser);
    m_ui->cxGroupBoxMenu->show();
}

void TfrmMenuJYR::btnFisaContClick() {
    showModeless(jyrWindows().frmFisaDeContAnalitica);
}

void TfrmMenuJYR::btnAnalizaProfitabilitateClick() {
    showModeless(jyrWindows().frmAnaliza_Profitabilitate);
}

void TfrmMenuJYR::btnAnalizaRegJurnClick() {
    showModeless(jyrWindows().frmAnalizaRegistruJurnal);
}

void TfrmMenuJYR::btnContareDocClick() {
    showModeless(jyrWindows().frmContareDocumente);
}

void TfrmMenuJYR::cxButton1Click() {
    showModeless(jyrWindows().frmCheltVenPeComenziFaraRegii);
}

void TfrmMenuJYR::btnAnalizaContabilaDetaliataClick() {
    showModeless(jyrWindows().frmAnalizaContabilaDetaliata);
}

void TfrmMenuJYR::cxButton2Click() {
    showModeless(jyrWindows().frmVerifDecontTurism);
}

void TfrmMenuJYR::cxButton3Click() {
    showModeless(jyrWindows().frmAnalizaPostcalcul);
}
