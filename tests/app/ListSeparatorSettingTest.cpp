/*
 * Writes a jyr.conf with "|" as list separator, then exports the same analysis by two ways, the
 * command line and the buttons of the window, and compares the start of the header line. The
 * database supplies host and password for the file, so it exists before the constructor's body
 * runs. The separator is a setting of the whole process and is cleared afterwards.
 */
#include <app/ExportCommand.h>
#include <data/u_dmJyr.h>
#include <formats/ListSeparator.h>
#include <reports/u_frmAnalizaContabilaDetaliata/u_frmAnalizaContabilaDetaliata.h>
#include <support/TestDatabase.h>
#include <widgets/ScriptedDialogService.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// The separator set in jyr.conf reaches both the windows' CSV exports and the command line.
class ListSeparatorSettingTest : public testing::Test {
protected:
    ListSeparatorSettingTest() {
        const auto &server = m_database.server();
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/jyr";
        QDir().mkpath(folder);
        QFile conf(folder + "/jyr.conf");
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[database]\nserver=" + QByteArray::fromStdString(server.host)
                   + "\nservice_password=" + QByteArray::fromStdString(server.servicePassword)
                   + "\n[text]\nlist_separator=|\n");
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // Without the reset to nullopt, "|" would stay in force for later tests that expect the usual
    // separator.
    ~ListSeparatorSettingTest() override {
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/jyr/jyr.conf");
        toolkit::setListSeparator(std::nullopt);
    }

    // An unreadable file gives an empty line, which fails the startsWith checks.
    static QByteArray firstLine(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readLine() : QByteArray();
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_folder;
};

TEST_F(ListSeparatorSettingTest, ReachesTheCommandLinesExport) {
    qputenv("JYR_OPERATOR_PASSWORD", "demo123");
    const QString output = m_folder.filePath("grid.csv");
    QByteArray noInput;
    QBuffer input(&noInput);
    input.open(QIODevice::ReadOnly);
    QString errorText;
    QTextStream errors(&errorText);
    EXPECT_EQ(runExportCommand({"export", "analiza-contabila-detaliata", "--from", "2025-03-01",
                                "--to", "2025-03-31", "--operator", "demo", "--port",
                                QString::number(m_database.server().port), "--database",
                                QString::fromStdString(m_database.name()), "--output", output},
                               input, errors),
              0)
        << errorText.toStdString();
    qunsetenv("JYR_OPERATOR_PASSWORD");
    // The bytes EF BB BF are the UTF-8 byte order mark. After it come the quoted column names,
    // with "|" directly after each closing quote; a comma or semicolon there would mean the
    // setting was not used.
    EXPECT_TRUE(firstLine(output).startsWith("\xEF\xBB\xBF\"aplicatie\"|\"jurnal\"|"))
        << firstLine(output).toStdString();
}

TEST_F(ListSeparatorSettingTest, ReachesTheWindowsExport) {
    toolkit::ScopedScriptedDialogs dialogs;
    TdmJyr dataModule;
    // jyr.conf here names only the server and the password, so the port and the database of the
    // test are set by hand before the window is used.
    dataModule.pgConn.setPort(m_database.server().port);
    dataModule.pgConn.setDatabase(QString::fromStdString(m_database.name()));
    TfrmAnalizaContabilaDetaliata window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.ui().cxButton1, Qt::LeftButton);
    // Stops here if the first button reported an error, so that a failed step is not mistaken for
    // a wrong separator.
    ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    const QString output = m_folder.filePath("grid.csv");
    // The file name has to be waiting before the click, because the save dialog is answered while
    // the click is being handled.
    dialogs->saveAnswers.push_back(output);
    QTest::mouseClick(window.ui().cxButton3, Qt::LeftButton);
    EXPECT_TRUE(firstLine(output).startsWith("\xEF\xBB\xBF\"aplicatie\"|\"jurnal\"|"))
        << firstLine(output).toStdString();
}

} // namespace
