#pragma once

#include <QApplication>
#include <QString>

#include <exception>

// The application object. Its default error handler catches an error that any event handler
// throws, once, where the event was delivered, and shows its message in an error box; the
// program then goes on with the next event.
class JyrApplication : public QApplication {
    Q_OBJECT
public:
    JyrApplication(int &argc, char **argv);

    // The title bar of the message and error boxes.
    static inline const QString messageBoxTitle = QStringLiteral("JYR Analize");

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows `error` in the error box, as the default error handler does.
    static void showException(const std::exception &error);
    // The text of the error box: the message, with a full stop added when its last character
    // comes after "." in the character table.
    static QString errorBoxText(const QString &message);
};
