/*
 * Builds the main menu and guards it with the login. The constructor makes one button for each
 * readable definition inside a box that starts hidden, and btnLogClick() shows the box once the
 * login has left an operator in the data module. A button finds its window by name at the moment
 * of the click, which lets the menu be created before the analysis windows.
 */
#include "u_frmMenuJyr.h"

#include "ui_u_frmMenuJyr.h"

#include "JyrWindows.h"

#include <data/u_dmJyr.h>
#include <login/u_frmLogin.h>
#include <widgets/HandlerGuard.h>

#include <exception>
#include <stdexcept>
#include <utility>

TfrmMenuJYR::TfrmMenuJYR(const std::vector<reports::CatalogueEntry> &catalogue, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TfrmMenuJYR>()) {
    m_ui->setupUi(this);
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    m_ui->cxGroupBoxMenu->hide();

    toolkit::connectHandler(m_ui->btnLog, &QPushButton::clicked, this, &TfrmMenuJYR::btnLogClick);
    addAnalysisButtons(catalogue);
}

// Defined here because the header only declares the Ui class, and deleting it through the
// unique_ptr needs the complete type.
TfrmMenuJYR::~TfrmMenuJYR() = default;

void TfrmMenuJYR::addAnalysisButtons(const std::vector<reports::CatalogueEntry> &catalogue) {
    // By their places; a definition that cannot be read gets no button (the start-up says why).
    std::multimap<int, std::pair<std::size_t, const reports::AnalysisDefinition *>> places;
    // The multimap sorts by place and keeps entries with equal places in catalogue order: places
    // 2, 1, 2 for entries 0, 1, 2 give the button order 1, 0, 2.
    for (std::size_t entry = 0; entry < catalogue.size(); ++entry) {
        try {
            const reports::AnalysisDefinition &definition = catalogue[entry].definition();
            places.emplace(definition.menuPlace, std::pair(entry, &definition));
        } catch (const std::exception &) {
        }
    }
    // Above the spacer that keeps the buttons at the top of their box.
    int index = 0;
    // The tab order runs from the login button through the analysis buttons in their visible
    // order.
    QWidget *previous = m_ui->btnLog;
    for (const auto &[place, analysis] : places) {
        const auto &[entry, definition] = analysis;
        auto *button = new QPushButton(definition->menuCaption, m_ui->cxGroupBoxMenu);
        button->setObjectName(definition->menuButton);
        m_ui->layoutButtons->insertWidget(index++, button);
        QWidget::setTabOrder(previous, button);
        previous = button;
        // Keyed by the position in the catalogue, not by the place in the menu, since the start-up
        // asks for buttons by catalogue entry.
        m_analysisButtons.emplace(entry, button);
        // A menu button shows the analysis window the start-up made for it.
        toolkit::connectHandler(
            button, &QPushButton::clicked, this,
            [name = definition->menuButton] { showModeless(jyrWindows().analysisWindow(name)); });
    }
}

QPushButton *TfrmMenuJYR::analysisButton(std::size_t entry) const {
    const auto found = m_analysisButtons.find(entry);
    return found == m_analysisButtons.end() ? nullptr : found->second;
}

void TfrmMenuJYR::btnLogClick() {
    TdmJyr &dm = dmJyr();
    // Cleared before the dialog opens: its outcome is judged by glUser and not by the result of
    // exec(), so a login given up leaves nobody logged in and the box hidden.
    dm.glUser.clear();
    m_ui->lblUser->setText(dm.glUser);
    m_ui->cxGroupBoxMenu->hide();
    jyrWindows().frmLogin->exec();
    if (dm.glUser.isEmpty())
        throw std::runtime_error("Trebuie sa va autentificati...");
    m_ui->lblUser->setText(dm.glUser);
    m_ui->cxGroupBoxMenu->show();
}
