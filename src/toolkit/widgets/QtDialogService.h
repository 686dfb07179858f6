#pragma once

#include "DialogService.h"

#include <QString>

namespace toolkit {

// The dialogs as Qt shows them. Message boxes carry `title` in their title bar; the program's
// windows carry only their own names there, so the title is no application-wide display name.
class QtDialogService : public DialogService {
public:
    explicit QtDialogService(QString title = {})
        : m_title(std::move(title)) {}

    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                        const QString &proposal) override;
    void printPreview(QDialog &preview, const std::function<void(QPrinter &)> &print) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;

private:
    QString m_title;
};

} // namespace toolkit
