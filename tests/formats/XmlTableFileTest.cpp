/*
 * Checks that a table saved as XML loads back unchanged and that a file which does not fit the
 * expected fields is refused. One shared field layout defines the columns of the tables, writes
 * the file and judges what is read, so a table needs its fields defined from it before a load.
 * Tests either save rows and read the file back, or write bytes by hand to the same temporary path
 * and load them. Refusals come as TableFileError, and the rows held before the load must survive
 * them.
 */
#include <formats/CodePage.h>
#include <formats/XmlTableFile.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using toolkit::MemoryTable;
using toolkit::StoredFieldType;
using toolkit::TableFileError;
using toolkit::XmlTableFile;

namespace {

// Built once, on first use, and shared by the tests. The field order matters: the round trip reads
// values by column index, with port as 1 and user as 3.
const XmlTableFile &profiles() {
    static const XmlTableFile file({{"ip", StoredFieldType::AnsiString, 20},
                                    {"port", StoredFieldType::Integer, 0},
                                    {"dataBase", StoredFieldType::AnsiString, 20},
                                    {"user", StoredFieldType::AnsiString, 20}});
    return file;
}

class XmlTableFileTest : public testing::Test {
protected:
    // Only the fields are defined here: the table is still closed, and no file exists at the path
    // until a test writes one.
    XmlTableFileTest() {
        profiles().defineFields(m_table);
        m_path = m_folder.filePath("table.xml");
    }

    void addRow(const QVariant &ip, const QVariant &port, const QVariant &database,
                const QVariant &user) {
        // Called for each row: opening a table that is already open keeps its rows, which is how
        // the round trip gets to three.
        m_table.open();
        m_table.append();
        m_table.setFieldValue("ip", ip);
        m_table.setFieldValue("port", port);
        m_table.setFieldValue("dataBase", database);
        m_table.setFieldValue("user", user);
        m_table.post();
    }

    // A failed ASSERT leaves only this helper, not the calling test. The QFile closes at the end
    // of the scope, so the content is on disk before a load reads it.
    void writeFile(const QByteArray &content) const {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that cannot be opened gives empty bytes, so the comparison in the test fails instead
    // of this helper.
    QByteArray fileContent() const {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removes the folder and whatever the test left in it when the fixture is destroyed.
    QTemporaryDir m_folder;
    QString m_path;
    MemoryTable m_table;
};

TEST_F(XmlTableFileTest, RoundTripKeepsEveryRowNullsAndAwkwardText) {
    addRow("10.0.0.1", 5432, "jyr1", "ADMIN");
    // QVariant() is null, while QString() becomes a valid variant with empty text. The file has to
    // keep the two apart, and the markup characters, the quotes and the tab must come back as they
    // were.
    addRow(QString::fromUtf8("h\u0103st <&> \"'\t x"), QVariant(), QString(), QVariant());
    addRow("10.0.0.1", 5432, "jyr1", "ADMIN"); // profiles may repeat
    profiles().save(m_table, m_path);

    MemoryTable loaded;
    profiles().defineFields(loaded);
    profiles().load(loaded, m_path);
    EXPECT_TRUE(loaded.isActive());
    EXPECT_EQ(loaded.rows(), m_table.rows());
    ASSERT_EQ(loaded.rowCount(), 3);
    EXPECT_FALSE(loaded.data().value(1, 1).isValid()); // the null port stays null
    EXPECT_TRUE(loaded.data().value(1, 2).isValid());  // the empty text stays empty, not null
    EXPECT_FALSE(loaded.data().value(1, 3).isValid());
}

TEST_F(XmlTableFileTest, FileNamesEveryFieldWithItsTypeAndSize) {
    addRow("srv", 1, "db", "op");
    profiles().save(m_table, m_path);
    const QByteArray content = fileContent();
    EXPECT_TRUE(content.contains(R"(<field name="ip" type="AnsiString" size="20"/>)"))
        << content.constData();
    // An integer field is written without a size attribute, unlike the text fields.
    EXPECT_TRUE(content.contains(R"(<field name="port" type="Integer"/>)"));
    EXPECT_TRUE(content.contains(R"(<field name="dataBase" type="AnsiString" size="20"/>)"));
    EXPECT_TRUE(content.contains(R"(<field name="user" type="AnsiString" size="20"/>)"));
}

TEST_F(XmlTableFileTest, AnsiFieldsHoldOnlyTheCodePagesCharactersEvenFromAFile) {
    // The code page is program-wide. It is put back straight after the load, before the checks,
    // because a failed ASSERT would leave the test and skip the restore.
    const toolkit::CodePage before = toolkit::ansiCodePage();
    toolkit::setAnsiCodePage(toolkit::CodePage("CP1250"));
    // The values stand in another order than the fields and are matched by name. U+0218 is not in
    // CP1250 and becomes "?"; the ip has 30 characters and is cut to the field's 20, ending in
    // "longer-t".
    writeFile(QString::fromUtf8(R"(<table format="jyr-memory-table" version="1"><fields>
        <field name="ip" type="AnsiString" size="20"/><field name="port" type="Integer"/>
        <field name="dataBase" type="AnsiString" size="20"/><field name="user" type="AnsiString" size="20"/>
        </fields><rows><row><value field="user">Ion %1erban</value>
        <value field="ip">a-name-much-longer-than-twenty</value></row></rows></table>)")
                  .arg(QChar(0x0218))
                  .toUtf8());
    profiles().load(m_table, m_path);
    toolkit::setAnsiCodePage(before);
    ASSERT_EQ(m_table.rowCount(), 1);
    EXPECT_EQ(m_table.fieldValue("user").toString(), QStringLiteral("Ion ?erban"));
    EXPECT_EQ(m_table.fieldValue("ip").toString(), QStringLiteral("a-name-much-longer-t"));
}

TEST_F(XmlTableFileTest, SaveReplacesTheFileAndFailsWhereItCannotWrite) {
    addRow("a", 1, "b", "c");
    writeFile("old content");
    profiles().save(m_table, m_path);
    EXPECT_TRUE(fileContent().startsWith("<?xml"));

    // A missing folder is not created: the save fails and leaves nothing behind.
    const QString missingFolder = m_folder.filePath("no/such/folder/table.xml");
    EXPECT_THROW(profiles().save(m_table, missingFolder), TableFileError);
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST_F(XmlTableFileTest, ACharacterXmlCannotCarryFailsTheSaveAndKeepsTheOldFile) {
    // XML 1.0 has no way to write U+0001, not even as a character reference. The old content must
    // survive, so the failure has to show before the target file is replaced.
    addRow(QString("a") + QChar(0x01), 1, "b", "c");
    writeFile("old content");
    EXPECT_THROW(profiles().save(m_table, m_path), TableFileError);
    EXPECT_EQ(fileContent(), "old content");
}

// Every file that is not one this program wrote for these fields is refused and leaves the
// table as it was.
TEST_F(XmlTableFileTest, RefusesFilesThatAreNotOursAndKeepsTheRows) {
    // Matches the layout in profiles(), so the cases below can each spoil one part of it. It is
    // const because replace() changes its array in place; the cases work on copies.
    const QByteArray fields = R"(<fields><field name="ip" type="AnsiString" size="20"/>
        <field name="port" type="Integer"/><field name="dataBase" type="AnsiString" size="20"/>
        <field name="user" type="AnsiString" size="20"/></fields>)";
    const QByteArray head = R"(<table format="jyr-memory-table" version="1">)";
    QByteArray manyAttributes;
    // The names are numbered from a0 to a99999 because a repeated attribute name would already
    // make the XML malformed.
    for (int index = 0; index < 100'000; ++index)
        manyAttributes += " a" + QByteArray::number(index) + "=\"v\"";
    // The binary case gives its length because a leading NUL would otherwise end the text at once.
    // 99999999999 is beyond a 32-bit integer, whose largest value is 2147483647. In the entity
    // case each level repeats the one below ten times, from 10 characters in a to 100,000 in e, so
    // the four references would expand to 400,000 characters in one value.
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"empty", ""},
        {"blank", "   \n"},
        {"not xml", "ip,port\n10.0.0.1,5432\n"},
        {"binary", QByteArray("\x00\xFF\xFE\x01garbage", 12)},
        {"other root", "<profiles/>"},
        {"no format", "<table>" + fields + "</table>"},
        {"other version", R"(<table format="jyr-memory-table" version="2">)" + fields + "</table>"},
        {"no fields", head + "<rows/></table>"},
        {"field missing",
         head + R"(<fields><field name="ip" type="AnsiString" size="20"/></fields></table>)"},
        {"field of another type",
         head
             + QByteArray(fields).replace(R"("port" type="Integer")",
                                          R"("port" type="WideString" size="5")")
             + "</table>"},
        {"other size",
         head + QByteArray(fields).replace(R"(size="20"/>)", R"(size="40"/>)") + "</table>"},
        {"unknown field",
         head
             + QByteArray(fields).replace(
                 "</fields>", R"(<field name="parola" type="AnsiString" size="20"/></fields>)")
             + "</table>"},
        {"unknown value",
         head + fields + R"(<rows><row><value field="parola">x</value></row></rows></table>)"},
        {"value twice",
         head + fields
             + R"(<rows><row><value field="ip">a</value><value field="ip">b</value></row></rows></table>)"},
        {"port not a number",
         head + fields + R"(<rows><row><value field="port">54x</value></row></rows></table>)"},
        {"port too large",
         head + fields
             + R"(<rows><row><value field="port">99999999999</value></row></rows></table>)"},
        {"nested element in value",
         head + fields + R"(<rows><row><value field="ip"><b/></value></row></rows></table>)"},
        {"truncated", head + fields + R"(<rows><row><value field="ip">10.0)"},
        {"unclosed root", head + fields + "<rows/>"},
        {"trailing element", head + fields + "<rows/></table><table/>"},
        {"undefined entity",
         head + fields + R"(<rows><row><value field="ip">&nope;</value></row></rows></table>)"},
        {"a field of many attributes",
         head
             + QByteArray(fields).replace(R"("ip" type="AnsiString" size="20")",
                                          R"("ip" type="AnsiString" size="20")" + manyAttributes)
             + "</table>"},
        {"another encoding declared",
         R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + head + fields + "</table>"},
        {"entity bomb",
         R"(<!DOCTYPE t [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">]>)"
             + head + fields
             + R"(<rows><row><value field="ip">&e;&e;&e;&e;</value></row></rows></table>)"},
    };
    // The same table goes through all the cases. Some files fail only deep inside a row, after the
    // fields were accepted, so a load must not touch the rows before the whole file has proved
    // good.
    addRow("kept", 1, "kept", "kept");
    const auto before = m_table.rows();
    for (const auto &[name, content] : cases) {
        writeFile(content);
        EXPECT_THROW(profiles().load(m_table, m_path), TableFileError) << name;
        EXPECT_EQ(m_table.rows(), before) << name;
    }
    // Without the file the path names nothing; the next check passes the folder itself, which
    // exists but is no file.
    QFile::remove(m_path);
    EXPECT_THROW(profiles().load(m_table, m_path), TableFileError) << "missing";
    EXPECT_THROW(profiles().load(m_table, m_folder.path()), TableFileError) << "a folder";
    EXPECT_EQ(m_table.rows(), before);
}

// What is not a regular file is refused before it is read: a device would feed the reader
// without end and a FIFO would block it. A link to a regular file is followed.
TEST_F(XmlTableFileTest, ReadsOnlyARegularFile) {
    addRow("10.0.0.1", 5432, "jyr1", "ADMIN");
    // Kept under its own name because m_path is turned into a link in each round.
    const QString good = m_folder.filePath("good.xml");
    profiles().save(m_table, good);
    const auto rows = m_table.rows();
    const QString fifo = m_folder.filePath("fifo");
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char *what;
        QString target;
        bool read;
    } cases[] = {
        {"a link to a regular file", good, true},
        {"a link to /dev/zero", "/dev/zero", false},
        {"a link to /dev/urandom", "/dev/urandom", false},
        {"a FIFO", fifo, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Creating a link fails if the name is taken. This removes the link of the previous round,
        // not the file it points to.
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::link(c.target, m_path));
        MemoryTable table;
        profiles().defineFields(table);
        if (c.read) {
            profiles().load(table, m_path);
            EXPECT_EQ(table.rows(), rows);
        } else {
            try {
                profiles().load(table, m_path);
                ADD_FAILURE() << "read";
            } catch (const TableFileError &error) {
                // The exact text shows that the file was refused for its kind and not for content
                // that failed to parse.
                EXPECT_STREQ(error.what(), "not a regular file");
            }
        }
    }
}

// Every cut of a good file and random damage to it end in a row set or a TableFileError.
TEST_F(XmlTableFileTest, NeverCrashesOnDamagedFiles) {
    addRow("10.0.0.1", 5432, "jyr1", "ADMIN");
    addRow(QString::fromUtf8("\u0103"), 1, "x", "y");
    profiles().save(m_table, m_path);
    const QByteArray good = fileContent();
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    // Either outcome is accepted, since damage inside a value can still leave a loadable file.
    // Only TableFileError is caught; another exception fails the test.
    auto attempt = [&](const QByteArray &content) {
        writeFile(content);
        MemoryTable table;
        profiles().defineFields(table);
        try {
            profiles().load(table, m_path);
        } catch (const TableFileError &) {
        }
    };
    int refused = 0;
    // The closing tag has 8 characters, so this is the offset just past it. Whatever follows is
    // left out of the cuts, because a file cut there would still hold a complete root element.
    const qsizetype rootEnd = good.lastIndexOf("</table>") + 8;
    // Runs from the empty file to one byte short of the full root, which makes rootEnd cuts, the
    // number of refusals expected below.
    for (qsizetype length = 0; length < rootEnd; ++length) {
        writeFile(good.left(length));
        MemoryTable table;
        profiles().defineFields(table);
        try {
            profiles().load(table, m_path);
        } catch (const TableFileError &) {
            ++refused;
        }
    }
    // A cut loses at least the closing tag of the root, so no proper prefix is accepted.
    EXPECT_EQ(refused, rootEnd);
    for (int round = 0; round < 500; ++round) {
        QByteArray damaged = good;
        // Three positions are drawn independently, so one may be hit twice or get the byte it
        // already had; a round can change fewer than three bytes.
        for (int flips = 0; flips < 3; ++flips)
            damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
        attempt(damaged);
    }
}

} // namespace
