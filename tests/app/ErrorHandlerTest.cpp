/*
 * Checks how an error thrown in an event handler reaches the user. One test compares the text
 * prepared for the error box with a table. The others connect throwing handlers through
 * toolkit::connectHandler, press the widget and read what the scripted dialogs recorded. Nobody
 * answers a real box, so the recorded lists are the only evidence of what was shown.
 */
#include <app/JyrApplication.h>
#include <widgets/HandlerGuard.h>
#include <widgets/ScriptedDialogService.h>
#include <widgets/SilentAbort.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

#include <stdexcept>

namespace {

TEST(ErrorHandler, FullStopWhenTheLastCharacterComesAfterTheFullStop) {
    // The character code of the last character decides: above "." (0x2E) a full stop is added,
    // equal or below the text stays. "2" is 0x32, so "total 42" gets one; "!" (0x21), ")" (0x29),
    // the space and the newline do not. An empty text has no last character and stays empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Eroare la conectare", "Eroare la conectare."},
        {"Trebuie sa va autentificati...", "Trebuie sa va autentificati..."},
        {"Alegeti Perioada Dorita!", "Alegeti Perioada Dorita!"},
        {"Alegeti Conts!", "Alegeti Conts!"},
        {"", ""},
        {".", "."},
        {"cale/", "cale/."}, // "/" comes right after "."
        {"a-", "a-"},        // "-" comes right before it
        {"a,", "a,"},
        {"(x)", "(x)"},
        {"total 42", "total 42."},
        {"text ", "text "},
        {"rand\n", "rand\n"},
        {"Z", "Z."},
        {QString::fromUtf8("opera\u021Bie"), QString::fromUtf8("opera\u021Bie.")},
    };
    for (const auto &[message, shown] : cases)
        EXPECT_EQ(JyrApplication::errorBoxText(message), shown) << message.toStdString();
}

// A button whose handler throws, as the handlers of the windows do.
class ThrowingButton : public testing::Test {
protected:
    ThrowingButton() {
        m_window.resize(200, 100);
        m_button = new QPushButton("x", &m_window);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void onClick(std::function<void()> handler) {
        toolkit::connectHandler(m_button, &QPushButton::clicked, &m_window, std::move(handler));
    }
    // Declared before the window, so it is destroyed after it and still catches dialogs while the
    // window goes away.
    toolkit::ScopedScriptedDialogs m_dialogs;
    QWidget m_window;
    QPushButton *m_button;
};

TEST_F(ThrowingButton, ErrorOfAHandlerIsShownOnceInTheErrorBoxAndTheProgramGoesOn) {
    int clicks = 0;
    onClick([&clicks] {
        ++clicks;
        throw std::runtime_error("Eroare la conectare");
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_dialogs->errors, QStringList{"Eroare la conectare."});
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(m_dialogs->errors.size(), 2);
}

TEST_F(ThrowingButton, SilentAbortShowsNothing) {
    onClick([] { throw toolkit::SilentAbort(); });
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs->errors.isEmpty());
}

TEST_F(ThrowingButton, ErrorInsideAModalWindowIsCaughtThereOnce) {
    QDialog dialog(&m_window);
    auto *inner = new QPushButton("inner", &dialog);
    toolkit::connectHandler(inner, &QPushButton::clicked, &dialog,
                            [] { throw std::runtime_error("Alegeti Conts!"); });
    onClick([&dialog] { dialog.exec(); });
    // Queued before the click, because exec() returns only when the dialog ends; the timer fires
    // inside the dialog's own event loop. reject() then lets the outer click return. A single
    // recorded error shows that the outer handler did not report it again.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(inner, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()); // the window stays as it was
        dialog.reject();
    });
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_dialogs->errors, QStringList{"Alegeti Conts!"});
}

TEST_F(ThrowingButton, ErrorOfAKeyHandlerToo) {
    auto *edit = new QLineEdit(&m_window);
    toolkit::connectHandler(edit, &QLineEdit::returnPressed, &m_window,
                            [] { throw std::runtime_error("Selectati perioada dorita!"); });
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_dialogs->errors, QStringList{"Selectati perioada dorita!"});
}

} // namespace
