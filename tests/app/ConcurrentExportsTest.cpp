#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// Two scheduled exports of different months, started together against a database whose
// period row is one plain row for everybody, each write the same file as when run alone.
class ConcurrentExportsTest : public testing::Test {
protected:
    ConcurrentExportsTest() {
        // Every client shares the one row, as on a database whose period row is a plain table.
        m_database.execute("create or replace function jyr_sesiune() returns text "
                           "language sql stable parallel safe as $$ select ''::text $$");
        QDir(m_home.path()).mkpath("config/jyr");
        QFile conf(m_home.filePath("config/jyr/jyr.conf"));
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[database]\nserver=" + QByteArray::fromStdString(m_database.server().host)
                   + "\nservice_password="
                   + QByteArray::fromStdString(m_database.server().servicePassword) + "\n");
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // Starts "jyr export" of the detailed analysis, every row of one month of 2025.
    std::unique_ptr<QProcess> start(int month, const QString &output) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.insert("JYR_OPERATOR_PASSWORD", "demo123");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        const QDate first(2025, month, 1);
        process->start(JYR_BINARY,
                       {"export", "analiza-contabila-detaliata", "--format", "all-rows", "--from",
                        first.toString(Qt::ISODate), "--to",
                        first.addMonths(1).addDays(-1).toString(Qt::ISODate), "--operator", "demo",
                        "--port", QString::number(m_database.server().port), "--database",
                        QString::fromStdString(m_database.name()), "--output", output});
        return process;
    }
    static QByteArray finished(QProcess &process) {
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardError();
    }
    static QByteArray bytesOf(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_home;
};

TEST_F(ConcurrentExportsTest, TwentyPairsOfMonthsGiveTheFilesOfLoneRuns) {
    const std::array<int, 2> months = {3, 4};
    std::array<QByteArray, 2> alone;
    for (std::size_t i = 0; i < months.size(); ++i) {
        const QString output = m_home.filePath(QString("alone-%1.csv").arg(months[i]));
        finished(*start(months[i], output));
        alone[i] = bytesOf(output);
        ASSERT_GT(alone[i].count('\n'), 100);
    }
    ASSERT_NE(alone[0], alone[1]);
    int wrong = 0;
    for (int pair = 0; pair < 20; ++pair) {
        std::array<std::unique_ptr<QProcess>, 2> runs;
        std::array<QString, 2> outputs;
        for (std::size_t i = 0; i < months.size(); ++i) {
            outputs[i] = m_home.filePath(QString("pair-%1-%2.csv").arg(pair).arg(months[i]));
            runs[i] = start(months[i], outputs[i]);
        }
        for (std::size_t i = 0; i < months.size(); ++i) {
            finished(*runs[i]);
            wrong += bytesOf(outputs[i]) != alone[i];
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
