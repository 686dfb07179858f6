/*
 * Opens real dialogs and checks their captions from inside their own modal loops. Opening one
 * blocks the test, so whenShown queues the inspection first, lets the dialog come up and then
 * dismisses it, after which the test checks what a declined dialog returned. The variables that
 * receive those answers start with a value other than the expected one, so an answer that was
 * never assigned fails the test.
 */
#include <app/JyrApplication.h>
#include <grid/io/widgets/ExportProgressDialog.h>
#include <widgets/QtDialogService.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Qt's own dialogs as the program shows them, in Romanian whatever the locale: the message
// boxes' buttons and the save dialog's labels come from the translation the application loads.
namespace {

// Runs `inspect` on the modal dialog that `open` shows, once it is up, and then closes it as
// Escape does (No, Cancel, OK).
void whenShown(const std::function<void(QWidget *)> &inspect, const std::function<void()> &open) {
    bool inspected = false;
    // Has to be queued before open(), which does not return until the dialog is closed; the zero
    // timeout then fires in the dialog's event loop. Capturing the locals by reference works
    // because this function is still waiting in open() at that point.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        inspect(dialog);
        inspected = true;
        // A question is answered by clicking its No button, so the box reports a button as chosen;
        // a dialog without one is rejected.
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (box != nullptr && box->button(QMessageBox::No) != nullptr)
            box->button(QMessageBox::No)->click();
        else
            qobject_cast<QDialog *>(dialog)->reject();
    });
    open();
    // Fails when open() came back without a modal dialog: the ASSERT in the timer's lambda leaves
    // only that lambda, with inspected still false.
    EXPECT_TRUE(inspected);
}

// Sorted because the order of the buttons depends on the platform's style. Expected lists must be
// in sorted order too: '&' comes before the letters, so "&Salveaza" precedes "Renunta".
QStringList buttonTexts(const QWidget *dialog) {
    QStringList texts;
    for (const QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        for (const QAbstractButton *button : box->buttons())
            texts.append(button->text());
    }
    texts.sort();
    return texts;
}

} // namespace

TEST(StandardDialogsTest, AQuestionAsksWithDaAndNuUnderTheProgramsName) {
    toolkit::QtDialogService dialogs(JyrApplication::messageBoxTitle);
    bool answer = true;
    whenShown(
        [](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "JYR Analize");
            EXPECT_EQ(buttonTexts(dialog), QStringList({"&Da", "&Nu"}));
        },
        [&] { answer = dialogs.confirm(nullptr, QStringLiteral("Stergeti inregistrarea?")); });
    EXPECT_FALSE(answer); // "Nu"
    // The box after an export says only "ok": it stays as wide as its title.
    whenShown(
        [](QWidget *dialog) {
            EXPECT_EQ(buttonTexts(dialog), QStringList({"OK"}));
            QFont bold = dialog->font();
            bold.setBold(true);
            // The bound is the title's width in bold plus 100 pixels; the short text "ok" plays no
            // part in it.
            EXPECT_GE(dialog->width(),
                      QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 100);
        },
        [&] { dialogs.message(nullptr, QStringLiteral("ok")); });
}

TEST(StandardDialogsTest, TheSaveDialogIsQtsOwnAndSpeaksRomanian) {
    toolkit::QtDialogService dialogs(JyrApplication::messageBoxTitle);
    QTemporaryDir folder;
    std::optional<QString> chosen = QStringLiteral("not asked");
    whenShown(
        [](QWidget *dialog) {
            ASSERT_NE(qobject_cast<QFileDialog *>(dialog), nullptr);
            // The labels looked up below are child widgets of Qt's own dialog, and a native one
            // would not have them.
            EXPECT_TRUE(
                qobject_cast<QFileDialog *>(dialog)->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->windowTitle(), "Salvare ca");
            const struct {
                const char *label;
                const char *text;
            } labels[] = {{"lookInLabel", "Cauta in:"},
                          {"fileNameLabel", "&Nume fisier:"},
                          {"fileTypeLabel", "Fisiere de tipul:"}};
            for (const auto &[name, text] : labels) {
                const auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
            }
            EXPECT_EQ(buttonTexts(dialog), QStringList({"&Salveaza", "Renunta"}));
        },
        [&] { chosen = dialogs.saveFileName(nullptr, "*.csv", folder.filePath("Fisa.csv")); });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST(StandardDialogsTest, ThePrinterDialogAndAPrintsProgressSpeakRomanian) {
    toolkit::QtDialogService dialogs(JyrApplication::messageBoxTitle);
    QPrinter printer(QPrinter::HighResolution);
    bool chosen = true;
    whenShown(
        [](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Tiparire");
            const auto *printers = dialog->findChild<QGroupBox *>(QStringLiteral("printerGroup"));
            ASSERT_NE(printers, nullptr);
            EXPECT_EQ(printers->title(), "Imprimanta");
            // Only two captions are looked for, so other buttons in the dialog do not matter.
            QStringList buttons = buttonTexts(dialog);
            EXPECT_TRUE(buttons.contains("&Tipareste")) << buttons.join(' ').toStdString();
            EXPECT_TRUE(buttons.contains("Renunta")) << buttons.join(' ').toStdString();
        },
        [&] { chosen = dialogs.choosePrinter(nullptr, printer); });
    EXPECT_FALSE(chosen);

    // No whenShown here: creating the progress object does not block, so its dialog can be
    // examined directly. The grid is declared first and so outlives the progress object that
    // refers to it.
    QWidget grid;
    toolkit::grid::ExportProgressDialog progress(&grid, QStringLiteral("Tiparire"));
    const auto *cancel = progress.dialog().findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Renunta");
}
