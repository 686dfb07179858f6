#include "QtDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace toolkit {

namespace {

std::unique_ptr<DialogService> &current() {
    static std::unique_ptr<DialogService> service = std::make_unique<QtDialogService>();
    return service;
}

// A message box is as wide as its text, and the window manager cuts a title longer than that
// ("ok" under "JYR Analize"): a spacer keeps the box as wide as its title in the title bar's
// bold font, with room for the title bar's buttons.
void makeRoomForTitle(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr || box.windowTitle().isEmpty())
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) * 5 / 4 + 150;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

DialogService &dialogs() {
    return *current();
}

std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service) {
    // Moving out leaves the slot null until the next line fills it. `service` must not be null,
    // since dialogs() dereferences the slot unchecked.
    std::unique_ptr<DialogService> previous = std::move(current());
    current() = std::move(service);
    return previous;
}

QString replaceQuestion(const QString &fileName) {
    return QStringLiteral("Fisierul %1 exista deja. Il inlocuiti?")
        .arg(QFileInfo(fileName).fileName());
}

std::optional<QString> fileToWrite(QWidget *parent, const QString &filter,
                                   const QString &proposal) {
    QString offered = proposal;
    for (;;) {
        std::optional<QString> chosen = dialogs().saveFileName(parent, filter, offered);
        if (!chosen || !QFileInfo::exists(*chosen)
            || dialogs().confirm(parent, replaceQuestion(*chosen)))
            return chosen;
        offered = *chosen;
    }
}

void QtDialogService::message(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    box.exec();
}

void QtDialogService::error(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    box.exec();
}

bool QtDialogService::confirm(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Question, m_title, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    makeRoomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogService::saveFileName(QWidget *parent, const QString &filter,
                                                     const QString &proposal) {
    QFileDialog dialog(parent, QString(), proposal, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Replacing a file is asked by fileToWrite, through the service, so that a test answers it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own dialog, not the desktop's: it speaks Romanian with the program's translation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogService::printPreview(QDialog &preview, const std::function<void(QPrinter &)> &) {
    preview.exec();
}

bool QtDialogService::choosePrinter(QWidget *parent, QPrinter &printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace toolkit
