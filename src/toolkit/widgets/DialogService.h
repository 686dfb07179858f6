#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace toolkit {

// Every message box, error box and file dialog of the program goes through this service, so that
// a test can answer them and read what they said.
class DialogService {
public:
    virtual ~DialogService() = default;

    // A plain message box with an OK button, text shown unchanged.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // The error box of the application's error handler.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // A save dialog proposing `proposal`; nullopt when the user cancels.
    virtual std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                                const QString &proposal)
        = 0;
    // The print preview `preview`, modal; `print` prints what it shows on a printer (the
    // scripted service of the tests prints it into a PDF instead of showing it).
    virtual void printPreview(QDialog &preview, const std::function<void(QPrinter &)> &print) = 0;
    // The printer dialog for `printer`; true when the user chose to print.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
};

// The service in force; a Qt implementation until replaced.
DialogService &dialogs();
// Replaces the service (tests); returns the previous one.
std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service);

// The question before a file the user chose is replaced: "Fisierul <name> exista deja. Il
// inlocuiti?".
QString replaceQuestion(const QString &fileName);
// The save dialog of a file to be written: a file that exists is replaced only once the user
// said Yes to replaceQuestion; No shows the dialog again with that name. Nullopt when the user
// cancels.
std::optional<QString> fileToWrite(QWidget *parent, const QString &filter, const QString &proposal);

} // namespace toolkit
