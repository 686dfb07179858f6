/*
 * Lets the user pick or edit a connection profile and logs the operator in with it. Showing the
 * window loads the profiles file into the table that the edits and the navigator are bound to. The
 * connect button copies the current profile into the shared connection, opens it, checks the
 * operator and then saves the profiles. Errors on that path end as a message, and the window
 * closes only after a successful check.
 */
#include "u_frmLogin.h"

#include "ui_u_frmLogin.h"

#include <widgets/HandlerGuard.h>

#include <data/ConnectionProfileFields.h>
#include <data/u_dmJyr.h>
#include <formats/CodePage.h>
#include <widgets/DialogService.h>

#include <QScopeGuard>
#include <QShowEvent>

#include <exception>
#include <stdexcept>

namespace {

// One text for every refused operator, as the check does not say whether the code or the password
// was wrong.
const QString connectionFailed = QStringLiteral("Eroare la conectare");

QString profilesFileNotCreated() {
    return QStringLiteral("Nu se poate crea fisierul conectareJYR.xml") + QChar(13)
           + QStringLiteral("in directorul ") + dmJyr().glUserDocsPath;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmLogin>())
    , FDStanStorageXMLLink1(profileFields()) {
    m_ui->setupUi(this);
    FDMemTableConectare.setObjectName(QStringLiteral("FDMemTableConectare"));
    // Gives the table its columns before the edits below are bound to them by name.
    FDStanStorageXMLLink1.defineFields(FDMemTableConectare);

    const auto ansiText = [](const QString &text) {
        return toolkit::ansiCodePage().fit(text);
    };
    const std::pair<toolkit::DataBoundLineEdit *, const char *> edits[] = {
        {m_ui->cxDBTextEdit1, "ip"},
        {m_ui->cxDBTextEdit2, "port"},
        {m_ui->cxDBTextEdit3, "dataBase"},
        {m_ui->cxDBTextEdit4, "user"},
    };
    for (const auto &[edit, field] : edits) {
        edit->setDataSource(&FDMemTableConectare, field);
        // The port is a number and needs no fitting to the code page. The string_view makes this a
        // comparison of characters; two const char pointers would compare addresses.
        if (std::string_view(field) != "port")
            edit->setTextConversion(ansiText);
    }
    m_ui->DBNavigator1->setDataSource(&FDMemTableConectare);

    toolkit::connectHandler(this, &TfrmLogin::shown, this, &TfrmLogin::FormShow);
    toolkit::connectHandler(m_ui->btnConnect, &QPushButton::clicked, this,
                            &TfrmLogin::btnConnectClick);
}

TfrmLogin::~TfrmLogin() {
    // The controls outlive the members; let go of the table before it goes.
    m_ui->DBNavigator1->setDataSource(nullptr);
    for (toolkit::DataBoundLineEdit *edit :
         {m_ui->cxDBTextEdit1, m_ui->cxDBTextEdit2, m_ui->cxDBTextEdit3, m_ui->cxDBTextEdit4})
        edit->setDataSource(nullptr, {});
}

std::vector<toolkit::StoredField> TfrmLogin::profileFields() {
    return connectionProfileFields();
}

// Goes through dmJyr(), so it throws while there is no data module.
QString TfrmLogin::profilesFilePath() {
    return dmJyr().glUserDocsPath + QStringLiteral("/conectareJYR.xml");
}

void TfrmLogin::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Passing them on would run FormShow again, clearing glUser and reloading the
    // profiles.
    if (!event->spontaneous())
        emit shown();
}

QString TfrmLogin::profileText(const char *field) const {
    return toolkit::ansiCodePage().fit(FDMemTableConectare.fieldValue(field).toString());
}

void TfrmLogin::FormShow() {
    // Cleared first, so that leaving the window without a login ends with no operator.
    dmJyr().glUser.clear();
    try {
        FDStanStorageXMLLink1.load(FDMemTableConectare, profilesFilePath());
    } catch (const std::exception &) {
        // No file or one we cannot read: the user adds a profile with the navigator.
    }
    // Outside the try block, so the table is opened even when loading failed.
    FDMemTableConectare.open();
    m_ui->edtPassword->setFocus();
}

void TfrmLogin::btnConnectClick() {
    bool closeWindow = false;
    try {
        TdmJyr &dm = dmJyr();
        toolkit::db::Connection &connection = dm.pgConn;
        connection.setServer(profileText("ip"));
        const QVariant port = FDMemTableConectare.fieldValue("port");
        // A profile without a port gives 0.
        connection.setPort(port.isValid() ? port.toInt() : 0);
        connection.setDatabase(profileText("dataBase"));
        // The operator's own password never reaches the connection.
        connection.setUserName(TdmJyr::serviceAccountName());
        connection.setPassword(dm.serviceAccountPassword());
        connection.open();

        // Read before the table is closed further down.
        const QString user = profileText("user");
        if (!dm.operatorMatches(user, m_ui->edtPassword->text()))
            throw std::runtime_error(connectionFailed.toStdString());
        dm.glUser = user;
        // A modal window closes once this click has been handled to its end.
        closeWindow = true;

        // A failure in here is reported but does not undo the login: glUser and closeWindow are
        // already set, so the window still closes after the message.
        try {
            // Posts a row still being edited, so that its changes are part of what is saved.
            if (FDMemTableConectare.isEditing())
                FDMemTableConectare.post();
            FDStanStorageXMLLink1.save(FDMemTableConectare, profilesFilePath());
            FDMemTableConectare.close();
        } catch (const std::exception &) {
            throw std::runtime_error(profilesFileNotCreated().toStdString());
        }
    } catch (const std::exception &error) {
        // toStdString() above produces UTF-8, which fromUtf8 reads back unchanged.
        toolkit::dialogs().message(this, QString::fromUtf8(error.what()));
    }
    if (closeWindow)
        accept();
}
