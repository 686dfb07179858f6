#pragma once

#include <db/Query.h>

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmConts_select;
}

// The synthetic-account picker: the synthetic accounts that are not discontinued, listed
// afresh on every show, with a filter row; "OK" closes it with the result OK, and the caller
// reads `conts` of the focused row (selectedConts()).
class TfrmConts_select : public QDialog {
    Q_OBJECT
public:
    // Becomes the instance that frmConts_select() returns.
    explicit TfrmConts_select(QWidget *parent = nullptr);
    ~TfrmConts_select() override;

    toolkit::db::Query dsConts;

    Ui::TfrmConts_select &ui() const { return *m_ui; }
    // `conts` of the row focused in the grid; nullopt when the grid shows no row.
    std::optional<QString> selectedConts() const;

signals:
    void shown();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void FormShow();

private:
    std::unique_ptr<Ui::TfrmConts_select> m_ui;
};

// The picker of the run; throws std::logic_error while there is none.
TfrmConts_select &frmConts_select();
