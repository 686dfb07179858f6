#pragma once

#include "DialogService.h"

namespace toolkit {

class QtDialogService : public DialogService {
public:
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &filter,
                                        const QString &proposal) override;
    void printPreview(QWidget *parent, const std::function<void(QPrinter &)> &paint) override;
};

} // namespace toolkit
