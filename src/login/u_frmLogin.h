#pragma once

#include <dataset/MemoryTable.h>
#include <formats/XmlTableFile.h>

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmLogin;
}

// The login window: a small table of connection profiles (server, port, database, operator
// code) kept in "conectareJYR.xml" in the Documents folder, and the operator's password.
// "Conectare" points the shared connection at the current profile, opens it with the service
// account and checks the operator; shown modally, it ends with glUser set to the operator code
// or empty.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // The connection profiles.
    toolkit::MemoryTable FDMemTableConectare;
    // The columns of a profile, in their order: server, port, database, operator code.
    static std::vector<toolkit::StoredField> profileFields();
    // Where the profiles file lies: the Documents folder, "/" and the file name.
    static QString profilesFilePath();

    Ui::TfrmLogin &ui() const { return *m_ui; }

signals:
    void shown();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void FormShow();
    void btnConnectClick();

private:
    // What a field of 8-bit text holds, as Unicode text.
    QString profileText(const char *field) const;

    std::unique_ptr<Ui::TfrmLogin> m_ui;
    // The XML storage of the profile table, with the table's field definitions.
    const toolkit::XmlTableFile FDStanStorageXMLLink1;
};
