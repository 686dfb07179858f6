/*
 * Adds one record to a profiles file in three steps: it checks the arguments, loads the existing
 * records into a memory table, then appends the new one and saves the whole table back. Messages
 * go to `errors`, and the exit code tells bad arguments from a failed read or write.
 */
#include "ProfileCommand.h"

#include <data/ConnectionProfileFields.h>
#include <data/DatabaseSettings.h>
#include <dataset/MemoryTable.h>
#include <formats/XmlTableFile.h>

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

int runProfileAdd(const QStringList &arguments, QTextStream &errors) {
    QCommandLineParser parser;
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("profiles file"),
                                    QStringLiteral("file"));
    const QCommandLineOption ip(QStringLiteral("ip"), QStringLiteral("server"),
                                QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("port"),
                                  QStringLiteral("port"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("database"),
                                      QStringLiteral("name"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("operator code"),
                                  QStringLiteral("code"));
    parser.addOptions({output, ip, port, database, user});
    // Stays true when no port is given, so a missing port is accepted while "54x" leads to the
    // usage text. The leading "jyr" stands in for the program name, which the parser skips.
    bool portOk = true;
    const int portNumber
        = parser.parse(QStringList{QStringLiteral("jyr")} + arguments) && parser.isSet(port)
              ? parser.value(port).toInt(&portOk)
              : 0;
    if (!parser.errorText().isEmpty() || !parser.positionalArguments().isEmpty()
        || !parser.isSet(output) || !portOk) {
        errors << "usage: jyr profile-add --output FILE --ip HOST --port PORT --database NAME "
                  "--user CODE\n";
        return 2;
    }
    // Comes before the file is read or written, because three of its four columns are ANSI text.
    DatabaseSettings::load().applyAnsiCodePage();

    const toolkit::XmlTableFile storage(connectionProfileFields());
    toolkit::MemoryTable profiles;
    storage.defineFields(profiles);
    const QString file = parser.value(output);
    try {
        // When load() throws, control leaves the block before save(), so the existing file keeps
        // its content. Without a file the table starts with its columns and no records.
        if (QFile::exists(file))
            storage.load(profiles, file);
        profiles.open();
        profiles.append();
        // An option that was not given leaves its field as append() made it.
        if (parser.isSet(ip))
            profiles.setFieldValue("ip", parser.value(ip));
        if (parser.isSet(port))
            profiles.setFieldValue("port", portNumber);
        if (parser.isSet(database))
            profiles.setFieldValue("dataBase", parser.value(database));
        if (parser.isSet(user))
            profiles.setFieldValue("user", parser.value(user));
        // Completes the appended record before the table is written.
        profiles.post();
        storage.save(profiles, file);
    } catch (const std::exception &error) {
        errors << "jyr profile-add: " << file << ": " << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
    return 0;
}
