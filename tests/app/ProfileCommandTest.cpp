/*
 * Drives runProfileAdd with argument lists as a caller would pass them, then reads the written
 * table back through the field layout that TfrmLogin supplies, so the command and the login window
 * are held to one format. The return values pinned here are 0 for success, 2 for refused arguments
 * and 1 for an existing file that cannot be read.
 */
#include <app/ProfileCommand.h>
#include <dataset/MemoryTable.h>
#include <formats/XmlTableFile.h>
#include <login/u_frmLogin.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

class ProfileCommand : public testing::Test {
protected:
    int run(const QStringList &arguments) {
        QTextStream errors(&m_errors);
        return runProfileAdd(arguments, errors);
    }
    std::vector<std::vector<QVariant>> profiles() const {
        const toolkit::XmlTableFile storage(TfrmLogin::profileFields());
        toolkit::MemoryTable table;
        storage.defineFields(table);
        storage.load(table, m_file);
        return table.rows();
    }
    QTemporaryDir m_folder;
    // Initialised from m_folder, so it has to stay declared after it.
    QString m_file = m_folder.filePath("conectareJYR.xml");
    QString m_errors;
};

TEST_F(ProfileCommand, AddsProfilesTheLoginWindowReads) {
    EXPECT_EQ(run({"--output", m_file, "--ip", "127.0.0.1", "--port", "5433", "--database",
                   "jyr_demo", "--user", "demo"}),
              0);
    EXPECT_EQ(run({"--output", m_file, "--ip", "srv", "--user", "ana"}), 0);
    const auto rows = profiles();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<QVariant>{QString("127.0.0.1"), 5433, QString("jyr_demo"),
                                              QString("demo")}));
    EXPECT_EQ(rows[1][0], QString("srv"));
    // The port was left out for "srv", and it comes back as an invalid QVariant, not as 0 or a
    // default port.
    EXPECT_FALSE(rows[1][1].isValid());
    EXPECT_EQ(rows[1][3], QString("ana"));
}

TEST_F(ProfileCommand, RefusesBadArgumentsAndLeavesAFileItCannotRead) {
    EXPECT_EQ(run({"--ip", "a"}), 2); // no file named
    EXPECT_EQ(run({"--output", m_file, "--port", "54x"}), 2);
    EXPECT_EQ(run({"--output", m_file, "--colour", "red"}), 2);
    EXPECT_FALSE(QFile::exists(m_file));
    QFile file(m_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a table");
    file.close();
    // These arguments are valid, so the 1 comes from the file's content alone.
    EXPECT_EQ(run({"--output", m_file, "--ip", "a"}), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a table");
    EXPECT_TRUE(m_errors.contains(m_file));
}

} // namespace
