/*
 * Runs the export command inside the test process, once for each pair of format and setting, and
 * looks for one planted formula text in the bytes of the file. Each round rewrites jyr.conf first,
 * since the command takes the setting from there. The settings file and the formula guard are
 * shared with other tests of the process, so the fixture puts both back at its end.
 */
#include <app/ExportCommand.h>
#include <formats/CsvFormulaGuard.h>
#include <support/TestDatabase.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// jyr.conf's formula_apostrophe reaches the command line's exports: the grid CSV and the text
// export mark a text that a spreadsheet would run, the all-rows file never changes a byte.
class FormulaApostropheSettingTest : public testing::Test {
protected:
    // Plants the formula text and a negative amount in a single row of March, the one with the
    // lowest id. Being one row, it makes exactly one HYPERLINK the right count in the exported
    // file.
    FormulaApostropheSettingTest() {
        m_database.execute(
            "update doc_contare set explicatie = '=HYPERLINK(\"http://x\")', valoare = -7.25"
            " where id_contare = (select min(id_contare) from doc_contare"
            " where data_doc between '2025-03-01' and '2025-03-31');");
    }
    // Both outlive the fixture: without this, a later test in the same process could find the
    // apostrophe still switched on.
    ~FormulaApostropheSettingTest() override {
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/jyr/jyr.conf");
        toolkit::setCsvFormulaGuard(false);
    }

    void writeConf(const QByteArray &extra) const {
        const auto &server = m_database.server();
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/jyr";
        QDir().mkpath(folder);
        QFile conf(folder + "/jyr.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[database]\nserver=" + QByteArray::fromStdString(server.host)
                   + "\nservice_password=" + QByteArray::fromStdString(server.servicePassword)
                   + "\n" + extra);
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // Standard input is empty because the operator's password comes from the environment, which is
    // set only for the run. A file that cannot be opened gives empty bytes, so the caller's
    // searches fail instead of passing unnoticed.
    QByteArray exported(const QString &format) {
        const QString output = m_folder.filePath(format + ".csv");
        QByteArray noInput;
        QBuffer input(&noInput);
        input.open(QIODevice::ReadOnly);
        QString errorText;
        QTextStream errors(&errorText);
        qputenv("JYR_OPERATOR_PASSWORD", "demo123");
        const int exitCode
            = runExportCommand({"export", "analiza-contabila-detaliata", "--format", format,
                                "--from", "2025-03-01", "--to", "2025-03-31", "--operator", "demo",
                                "--port", QString::number(m_database.server().port), "--database",
                                QString::fromStdString(m_database.name()), "--output", output},
                               input, errors);
        qunsetenv("JYR_OPERATOR_PASSWORD");
        EXPECT_EQ(exitCode, 0) << errorText.toStdString();
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_folder;
};

TEST_F(FormulaApostropheSettingTest, MarksTheGridsDelimitedExportsOnlyWhenAskedFor) {
    const struct {
        const char *format;
        QByteArray setting;
        // The opening quote is part of the searched text, which tells "= from "'=, so a marked
        // cell cannot pass for an unmarked one. CSV doubles the inner quotes, the text format
        // leaves them single.
        QByteArray expected; // the text cell as written
    } cases[] = {
        {"csv", "", "\"=HYPERLINK(\"\"http://x\"\")\""},
        {"csv", "[text]\nformula_apostrophe = yes\n", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"text", "", "\"=HYPERLINK(\"http://x\")\""},
        {"text", "[text]\nformula_apostrophe = yes\n", "\"'=HYPERLINK(\"http://x\")\""},
        {"all-rows", "", "\"=HYPERLINK(\"\"http://x\"\")\""},
        {"all-rows", "[text]\nformula_apostrophe = yes\n", "\"=HYPERLINK(\"\"http://x\"\")\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " with [" + c.setting.toStdString() + "]");
        writeConf(c.setting);
        const QByteArray file = exported(c.format);
        EXPECT_TRUE(file.contains(c.expected));
        EXPECT_EQ(file.count("HYPERLINK"), 1);
        // The negative amount is a number: never marked.
        EXPECT_TRUE(file.contains("-7")) << file.left(400).toStdString();
        // The search above would also match inside '-7, so the mark needs a check of its own.
        // Stopping at -7 keeps the decimal sign out of it.
        EXPECT_FALSE(file.contains("'-7"));
    }
}

} // namespace
