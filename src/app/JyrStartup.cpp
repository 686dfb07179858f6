/*
 * Brings the program up and takes it down in a fixed order. The constructor applies the stored
 * display choice, then makes the main menu, the data module, the analysis windows and the shared
 * dialogs, and enters the windows in the struct behind jyrWindows(), where the menu's click
 * handlers later look them up. run() shows the menu, reports the problems collected so far and
 * enters the event loop. The destructor empties that struct first and then deletes in the reverse
 * order of creation.
 */
#include "JyrStartup.h"

#include "JyrWindows.h"
#include "u_frmMenuJyr.h"

#include <data/DatabaseSettings.h>
#include <data/DisplaySettings.h>
#include <data/u_dmJyr.h>
#include <grid/view/DisplayChoices.h>
#include <login/u_frmLogin.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/u_frmConta_select.h>
#include <reports/common/u_frmConts_select.h>
#include <reports/common/u_frmGridStyle.h>
#include <widgets/DialogService.h>

#include <QApplication>
#include <QPushButton>
#include <QStandardPaths>

#include <exception>
#include <map>

QString userDocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

template<typename Window>
Window *JyrStartup::adopt(std::unique_ptr<Window> window) {
    window->setAttribute(Qt::WA_QuitOnClose, false);
    // Taken before the move, which leaves `window` null; the object itself stays at the same
    // address.
    Window *created = window.get();
    m_windows.push_back(std::move(window));
    return created;
}

// Works in two passes: the slips found in the definitions first, then the creation of the windows
// that remain. A failure in either pass ends in the same place, with a message in the list and the
// button disabled.
void JyrStartup::createAnalysisWindows(const std::vector<reports::CatalogueEntry> &catalogue) {
    std::map<std::size_t, QString> leftOut;
    for (const reports::CatalogueSlip &slip : reports::catalogueSlips(catalogue)) {
        // Of several slips in one entry, the first gives the message.
        if (!leftOut.contains(slip.entry))
            leftOut.emplace(slip.entry, reports::slipMessage(catalogue, slip));
    }
    for (std::size_t entry = 0; entry < catalogue.size(); ++entry) {
        if (!leftOut.contains(entry)) {
            try {
                QWidget *window = adopt(catalogue[entry].createWindow());
                jyrWindows().analyses.emplace_back(catalogue[entry].definition().menuButton,
                                                   window);
                continue;
            } catch (const std::exception &error) {
                leftOut.emplace(
                    entry,
                    reports::slipMessage(catalogue, {entry, QString::fromStdString(error.what())}));
            }
        }
        m_analysisProblems.append(leftOut.at(entry));
        // Null when the definition could not be read, since the menu made no button for it; the
        // message is in the list all the same.
        if (QPushButton *button = m_frmMenuJYR->analysisButton(entry)) {
            button->setEnabled(false);
            button->setToolTip(leftOut.at(entry));
        }
    }
}

JyrStartup::JyrStartup(const std::vector<reports::CatalogueEntry> &catalogue) {
    // The grids show as the user left them; a choice changed is kept for the next run.
    toolkit::grid::DisplayChoices &choices = toolkit::grid::DisplayChoices::instance();
    // Set before the connection below is made, so that loading the stored value does not write the
    // settings file again.
    choices.setTwoDecimalAmounts(
        DisplaySettings::fromFile(DatabaseSettings::filePath()).twoDecimalAmounts);
    // The connection has no receiver object whose end would break it, so the destructor needs this
    // handle to disconnect it.
    m_keepDisplayChoices = QObject::connect(
        &choices, &toolkit::grid::DisplayChoices::twoDecimalAmountsChanged, [](bool on) {
            if (!DisplaySettings{.twoDecimalAmounts = on}.writeTo(DatabaseSettings::filePath()))
                qWarning("jyr: the display choice could not be written to %s",
                         qUtf8Printable(DatabaseSettings::filePath()));
        });
    JyrWindows &windows = jyrWindows();
    // The first window created is the main window.
    m_frmMenuJYR = std::make_unique<TfrmMenuJYR>(catalogue);
    windows.frmMenuJYR = m_frmMenuJYR.get();
    m_dmJyr = std::make_unique<TdmJyr>();
    // The analysis windows first: none of them needs another window, and no window needs them.
    createAnalysisWindows(catalogue);
    windows.frmGridStyle = adopt(std::make_unique<TfrmGridStyle>());
    m_dmJyr->glUserDocsPath = userDocumentsFolder();
    windows.frmLogin = adopt(std::make_unique<TfrmLogin>());
    windows.frmConta_select = adopt(std::make_unique<TfrmConta_select>());
    windows.frmConts_select = adopt(std::make_unique<TfrmConts_select>());
}

JyrStartup::~JyrStartup() {
    QObject::disconnect(m_keepDisplayChoices);
    // Emptied before the windows go, so that a lookup during their destruction finds null and not
    // a deleted window.
    jyrWindows() = JyrWindows();
    while (!m_windows.empty())
        m_windows.pop_back();
    m_dmJyr.reset();
    m_frmMenuJYR.reset();
}

int JyrStartup::run() {
    m_frmMenuJYR->show();
    for (const QString &problem : m_dmJyr->settingsProblems() + m_analysisProblems)
        toolkit::dialogs().error(m_frmMenuJYR.get(), problem);
    return QApplication::exec();
}
