/*
 * Checks how DisplaySettings reads its switch from settings text and writes it back into a file it
 * shares with other sections. fromText() and writtenInto() work on bytes alone, so the parsing and
 * merging cases need no disk; fromFile() and writeTo() are tried on real files in a temporary
 * folder, where permissions and refusal count too.
 */
#include <data/DisplaySettings.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Read and written by its owner, by nobody else.
bool ownersAlone(const QString &file) {
    const QFile::Permissions permissions = QFile::permissions(file);
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    return (permissions & others) == 0 && (permissions & QFile::ReadOwner)
           && (permissions & QFile::WriteOwner);
}

TEST(DisplaySettings, ReadsTheChoiceOfItsOwnSectionOnly) {
    // Section, key and value ignore case, CRLF ends are accepted and the last line may lack its
    // end. Of two lines with the same key the later one wins: true, then false, reads as off. A
    // commented-out line, an unknown word or the key in another section leaves the switch off.
    const struct {
        const char *text;
        bool on;
    } cases[] = {
        {"", false},
        {"[display]\ntwo_decimal_amounts = true\n", true},
        {"[Display]\r\nTwo_Decimal_Amounts=DA\r\n", true},
        {"[display]\ntwo_decimal_amounts = \"yes\"\n", true},
        {"[display]\ntwo_decimal_amounts = 1", true},
        {"[display]\ntwo_decimal_amounts = false\n", false},
        {"[display]\ntwo_decimal_amounts = maybe\n", false},
        {"[display]\n# two_decimal_amounts = true\n", false},
        {"[text]\ntwo_decimal_amounts = true\n", false},
        {"[display]\ntwo_decimal_amounts = true\ntwo_decimal_amounts = false\n", false},
    };
    for (const auto &file : cases)
        EXPECT_EQ(DisplaySettings::fromText(file.text).twoDecimalAmounts, file.on) << file.text;
}

// The choice is written into the user's file without touching the rest of it: the password
// and the comments stay byte for byte, a Windows file keeps its line ends.
TEST(DisplaySettings, WritesItsChoiceAndKeepsEveryOtherLine) {
    // A missing section goes to the end behind a blank line, after a missing final line end is
    // supplied. An existing key changes in place; a section without it gets it right below its
    // header, before [text].
    const struct {
        const char *before;
        const char *after;
    } cases[] = {
        {"", "[display]\ntwo_decimal_amounts = true\n"},
        {"[database]\nservice_password = \" s3 cret \"\n",
         "[database]\nservice_password = \" s3 cret \"\n\n[display]\ntwo_decimal_amounts = "
         "true\n"},
        {"[database]\nserver = db", "[database]\nserver = db\n\n[display]\ntwo_decimal_amounts = "
                                    "true\n"},
        {"[display]\n# mine\ntwo_decimal_amounts = false\n[text]\nlist_separator = ;\n",
         "[display]\n# mine\ntwo_decimal_amounts = true\n[text]\nlist_separator = ;\n"},
        {"[DISPLAY]\n[text]\nansi_code_page = CP1250\n",
         "[DISPLAY]\ntwo_decimal_amounts = true\n[text]\nansi_code_page = CP1250\n"},
        {"[text]\r\nlist_separator = ;\r\n[display]\r\ntwo_decimal_amounts = no\r\n",
         "[text]\r\nlist_separator = ;\r\n[display]\r\ntwo_decimal_amounts = true\r\n"},
    };
    for (const auto &file : cases) {
        const QByteArray written
            = DisplaySettings{.twoDecimalAmounts = true}.writtenInto(file.before);
        EXPECT_EQ(written.toStdString(), std::string(file.after)) << file.before;
        EXPECT_TRUE(DisplaySettings::fromText(written).twoDecimalAmounts);
        // A default DisplaySettings is off; writing it over text that says true must really turn
        // the switch back.
        EXPECT_FALSE(
            DisplaySettings::fromText(DisplaySettings{}.writtenInto(written)).twoDecimalAmounts);
    }
}

TEST(DisplaySettings, TheFileKeepsItsPermissionsAndANewOneIsTheUsersAlone) {
    QTemporaryDir folder;
    const QString existing = folder.filePath("jyr.conf");
    {
        // The block closes the file, so its content is on disk before writeTo() reads it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[database]\nservice_password = secret\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(DisplaySettings{.twoDecimalAmounts = true}.writeTo(existing));
    EXPECT_TRUE(DisplaySettings::fromFile(existing).twoDecimalAmounts);
    EXPECT_TRUE(ownersAlone(existing));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("[database]\nservice_password = secret\n"));

    // Neither new nor new/jyr exists yet, so writeTo() has to create the folders as well.
    const QString fresh = folder.filePath("new/jyr/jyr.conf");
    ASSERT_TRUE(DisplaySettings{.twoDecimalAmounts = true}.writeTo(fresh));
    EXPECT_TRUE(DisplaySettings::fromFile(fresh).twoDecimalAmounts);
    EXPECT_TRUE(ownersAlone(fresh));

    // A file that is no settings text is left alone.
    const QString binary = folder.filePath("binary.conf");
    {
        QFile out(binary);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The length is given since the bytes hold zeros; a size of still 6 afterwards shows that
        // the refused write did not truncate the file.
        out.write(QByteArray("\xff\xfe[\0d\0", 6));
    }
    EXPECT_FALSE(DisplaySettings{.twoDecimalAmounts = true}.writeTo(binary));
    EXPECT_EQ(QFileInfo(binary).size(), 6);
}

} // namespace
