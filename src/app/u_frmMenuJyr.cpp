/*
 * Runs the main menu, whose analysis buttons stay hidden until a login has filled glUser in the
 * data module. A button's object name is its key into the window list, looked up at each click, so
 * the list may be filled after this constructor.
 */
#include "u_frmMenuJyr.h"

#include "ui_u_frmMenuJyr.h"

#include "HandlerGuard.h"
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

    toolkit::connectHandler(m_ui->btnLog, &QPushButton::clicked, this, &TfrmMenuJYR::btnLogClick);
    // A menu button shows the analysis window the start-up made for it.
    for (QPushButton *button : m_ui->cxGroupBoxMenu->findChildren<QPushButton *>()) {
        toolkit::connectHandler(button, &QPushButton::clicked, this, [name = button->objectName()] {
            showModeless(jyrWindows().analysisWindow(name));
        });
    }
}

TfrmMenuJYR::~TfrmMenuJYR() = default;

void TfrmMenuJYR::btnLogClick() {
    TdmJyr &dm = dmJyr();
    // Cleared before the dialog runs, because an empty glUser afterwards is the only sign of a
    // login that did not happen; the throw then leaves the menu hidden.
    dm.glUser.clear();
    m_ui->lblUser->setText(dm.glUser);
    m_ui->cxGroupBoxMenu->hide();
    jyrWindows().frmLogin->exec();
    if (dm.glUser.isEmpty())
        throw std::runtime_error("Trebuie sa va autentificati...");
    m_ui->lblUser->setText(dm.glUser);
    m_ui->cxGroupBoxMenu->show();
}
