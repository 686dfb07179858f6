#pragma once

#include <db/Query.h>

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmConta_select;
}

// The analytic-account picker: the analytic accounts that are not discontinued, by synthetic
// and analytic account, listed afresh on every show, with a filter row; "OK" closes it with
// the result OK.
class TfrmConta_select : public QDialog {
    Q_OBJECT
public:
    // Becomes the instance that frmConta_select() returns.
    explicit TfrmConta_select(QWidget *parent = nullptr);
    ~TfrmConta_select() override;

    toolkit::db::Query dsConta;

    Ui::TfrmConta_select &ui() const { return *m_ui; }

signals:
    void shown();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void FormShow();

private:
    std::unique_ptr<Ui::TfrmConta_select> m_ui;
};

// The picker of the run; throws std::logic_error while there is none.
TfrmConta_select &frmConta_select();
