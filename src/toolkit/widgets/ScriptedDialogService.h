#pragma once

#include "DialogService.h"

#include <QDialog>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

namespace toolkit {

// The dialog service of the tests: records every text it is shown and answers from queues
// that the test fills (confirm: Yes when the queue is empty; save dialog: cancel). A print
// preview paints its pages into a PDF (previewPdf, or a scratch file), as a printer would.
class ScriptedDialogService : public DialogService {
public:
    void message(QWidget *, const QString &text) override { messages.append(text); }
    void error(QWidget *, const QString &text) override { errors.append(text); }
    bool confirm(QWidget *, const QString &text) override {
        questions.append(text);
        if (confirmAnswers.empty())
            return true;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::optional<QString> saveFileName(QWidget *, const QString &filter,
                                        const QString &proposal) override {
        saveFilters.append(filter);
        saveProposals.append(proposal);
        if (saveAnswers.empty())
            return std::nullopt;
        // The answer leaves the queue as a QString: a local copy of the optional makes GCC 12's
        // optimizer believe its text may be unset (-Wmaybe-uninitialized).
        const bool chosen = saveAnswers.front().has_value();
        QString answer = chosen ? std::move(*saveAnswers.front()) : QString();
        saveAnswers.pop_front();
        if (!chosen)
            return std::nullopt;
        return answer;
    }

    void printPreview(QDialog &preview, const std::function<void(QPrinter &)> &print) override {
        ++previews;
        if (onPreview)
            onPreview(preview);
        QTemporaryDir scratch;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewPdf.isEmpty() ? scratch.filePath(QStringLiteral("p.pdf"))
                                                       : previewPdf);
        print(printer);
    }
    // Prints into printerPdf when it is set; false (the dialog cancelled) otherwise.
    bool choosePrinter(QWidget *, QPrinter &printer) override {
        ++printerDialogs;
        if (printerPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerPdf);
        return true;
    }

    QStringList messages;
    QStringList errors;
    QStringList questions;
    QStringList saveFilters;
    QStringList saveProposals;
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    int previews = 0;
    QString previewPdf;
    // Called with the preview while it would be on the screen.
    std::function<void(QDialog &)> onPreview;
    int printerDialogs = 0;
    QString printerPdf;
};

// Installs a scripted service for the lifetime of the object and puts the previous one back.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs()
        : m_previous(setDialogService(std::make_unique<ScriptedDialogService>()))
        , m_service(static_cast<ScriptedDialogService *>(&dialogs())) {}
    ~ScopedScriptedDialogs() { setDialogService(std::move(m_previous)); }
    ScriptedDialogService *operator->() const { return m_service; }
    ScriptedDialogService &operator*() const { return *m_service; }

private:
    std::unique_ptr<DialogService> m_previous;
    ScriptedDialogService *m_service;
};

} // namespace toolkit
