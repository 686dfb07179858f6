#pragma once

#include <reports/AnalysisCatalogue.h>

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TdmJyr;
class TfrmMenuJYR;

// The start-up of the program: the main menu, the data module and every other window, each
// created once and hidden, in the order the windows depend on each other, and the Documents
// folder recorded in the data module, and the grids' display choices read from the settings
// file (and written back when the user changes them). Nothing connects to the database and no
// query opens. An analysis whose definition has a slip, or whose window cannot be made, is left
// out: its menu button is disabled and the error box says why once the menu shows; the others
// work.
// The windows live until the object goes; the data module, which releases the connection,
// goes after every window that works through it.
class JyrStartup {
public:
    explicit JyrStartup(const std::vector<reports::CatalogueEntry> &catalogue
                        = reports::analysisCatalogue());
    ~JyrStartup();
    JyrStartup(const JyrStartup &) = delete;
    JyrStartup &operator=(const JyrStartup &) = delete;

    TfrmMenuJYR &mainWindow() const { return *m_frmMenuJYR; }
    TdmJyr &dataModule() const { return *m_dmJyr; }

    // What the error box says of the analyses left out, one message each.
    const QStringList &analysisProblems() const { return m_analysisProblems; }

    // Shows the main window, the problems of the settings and of the analyses, and runs the
    // message loop until it closes.
    int run();

private:
    // Takes a window created hidden: it lives as long as this object, and closing it does not
    // end the program (only the main window does).
    template<typename Window>
    Window *adopt(std::unique_ptr<Window> window);
    void createAnalysisWindows(const std::vector<reports::CatalogueEntry> &catalogue);

    std::unique_ptr<TfrmMenuJYR> m_frmMenuJYR;
    std::unique_ptr<TdmJyr> m_dmJyr;
    std::vector<std::unique_ptr<QWidget>> m_windows; // in the order of their creation
    QStringList m_analysisProblems;
    QMetaObject::Connection m_keepDisplayChoices;
};

// The user's Documents folder without a trailing separator; empty when it cannot be told.
QString userDocumentsFolder();
