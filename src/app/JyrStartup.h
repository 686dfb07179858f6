#pragma once

#include <QMetaObject>
#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TdmJyr;
class TfrmMenuJYR;

// The start-up of the program: the main menu, the data module and every other window, each
// created once and hidden, in the order the windows depend on each other, and the Documents
// folder recorded in the data module, and the grids' display choices read from the settings
// file (and written back when the user changes them). Nothing connects to the database and no
// query opens.
// The windows live until the object goes; the data module, which releases the connection,
// goes after every window that works through it.
class JyrStartup {
public:
    JyrStartup();
    ~JyrStartup();
    JyrStartup(const JyrStartup &) = delete;
    JyrStartup &operator=(const JyrStartup &) = delete;

    TfrmMenuJYR &mainWindow() const { return *m_frmMenuJYR; }
    TdmJyr &dataModule() const { return *m_dmJyr; }

    // Shows the main window and runs the message loop until it closes.
    int run();

private:
    // Takes a window created hidden: it lives as long as this object, and closing it does not
    // end the program (only the main window does).
    template<typename Window>
    Window *adopt(std::unique_ptr<Window> window);

    std::unique_ptr<TfrmMenuJYR> m_frmMenuJYR;
    std::unique_ptr<TdmJyr> m_dmJyr;
    std::vector<std::unique_ptr<QWidget>> m_windows; // in the order of their creation
    QMetaObject::Connection m_keepDisplayChoices;
};

// The user's Documents folder without a trailing separator; empty when it cannot be told.
QString userDocumentsFolder();
