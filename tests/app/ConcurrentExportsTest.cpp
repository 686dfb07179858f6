#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// The shapes of the reporting period row that a database may have.
enum class PeriodTable {
    PerSession,  // the reference database: one row per client run
    SharedRow,   // one plain row for everybody
    SharedEmpty, // one plain table for everybody, empty before each pair of exports
};

const char *nameOf(PeriodTable table) {
    switch (table) {
    case PeriodTable::PerSession:
        return "PerSession";
    case PeriodTable::SharedRow:
        return "SharedRow";
    case PeriodTable::SharedEmpty:
        return "SharedEmpty";
    }
    return "";
}

void PrintTo(PeriodTable table, std::ostream *out) {
    *out << nameOf(table);
}

// Pairs of scheduled exports of different months, started together, each write the same file
// as when run alone, whatever the shape of the period row; the table never gets a second row.
class ConcurrentExportsTest : public testing::TestWithParam<PeriodTable> {
protected:
    ConcurrentExportsTest() {
        if (GetParam() != PeriodTable::PerSession)
            // Every client shares the one row, and nothing keeps a second one out, as on a
            // database whose period row is a plain table.
            m_database.execute("create or replace function jyr_sesiune() returns text "
                               "language sql stable parallel safe as $$ select ''::text $$;"
                               "alter table data_list_sesiune "
                               "drop constraint data_list_sesiune_pkey");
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
    // True when the export ended well; says why not otherwise.
    static bool finished(QProcess &process) {
        EXPECT_TRUE(process.waitForFinished(120000));
        const bool written
            = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        EXPECT_TRUE(written) << process.readAllStandardError().toStdString();
        return written;
    }
    static QByteArray bytesOf(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::string periodRows() const {
        return m_database.scalar("select count(*) from data_list_sesiune");
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_home;
};

TEST_P(ConcurrentExportsTest, FortyPairsOfMonthsGiveTheFilesOfLoneRuns) {
    const std::array<int, 2> months = {3, 4};
    std::array<QByteArray, 2> alone;
    for (std::size_t i = 0; i < months.size(); ++i) {
        const QString output = m_home.filePath(QString("alone-%1.csv").arg(months[i]));
        ASSERT_TRUE(finished(*start(months[i], output)));
        alone[i] = bytesOf(output);
        ASSERT_GT(alone[i].count('\n'), 100);
    }
    ASSERT_NE(alone[0], alone[1]);
    int wrong = 0;
    int failed = 0;
    int extraRows = 0;
    for (int pair = 0; pair < 40; ++pair) {
        if (GetParam() == PeriodTable::SharedEmpty)
            m_database.execute("delete from data_list_sesiune");
        std::array<std::unique_ptr<QProcess>, 2> runs;
        std::array<QString, 2> outputs;
        for (std::size_t i = 0; i < months.size(); ++i) {
            outputs[i] = m_home.filePath(QString("pair-%1-%2.csv").arg(pair).arg(months[i]));
            runs[i] = start(months[i], outputs[i]);
        }
        for (std::size_t i = 0; i < months.size(); ++i) {
            failed += !finished(*runs[i]);
            wrong += bytesOf(outputs[i]) != alone[i];
        }
        if (GetParam() != PeriodTable::PerSession)
            extraRows += periodRows() != "1";
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(extraRows, 0);
    if (GetParam() == PeriodTable::PerSession) {
        EXPECT_EQ(periodRows(), "82"); // a row for each run, none for another's
    }
}

INSTANTIATE_TEST_SUITE_P(PeriodTables, ConcurrentExportsTest,
                         testing::Values(PeriodTable::PerSession, PeriodTable::SharedRow,
                                         PeriodTable::SharedEmpty),
                         [](const testing::TestParamInfo<PeriodTable> &info) {
                             return std::string(nameOf(info.param));
                         });

} // namespace
