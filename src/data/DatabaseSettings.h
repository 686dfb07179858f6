#pragma once

#include <QByteArray>
#include <QString>

// The settings of the data module that an installation chooses: the server address the
// connection starts with (every login replaces it with its profile's), the service account's
// password, the 8-bit code page of the connection profiles, and the list separator of the CSV
// exports.
//
// They come from "jyr/jyr.conf" in the user's configuration folder:
//
//     [database]
//     server = db.example.ro
//     service_password = secret
//     [text]
//     ansi_code_page = CP1250
//     list_separator = ;
//
// and the environment variables JYR_SERVER and JYR_SERVICE_PASSWORD override the first two.
// A value is the rest of its line after "=", without the blanks around it; double quotes
// around it keep blanks inside. With no password from either place the connection is opened
// without one, and libpq looks in its own password file (~/.pgpass or PGPASSFILE).
struct DatabaseSettings {
    QString server = QStringLiteral("localhost");
    QString servicePassword;
    QByteArray ansiCodePage; // empty: the locale's own character set
    QString listSeparator;   // empty: the locale's (";" where decimals take a comma, else ",")

    // Reads the file (when there is one) and the environment.
    static DatabaseSettings load();
    // Reads `file` only; a missing or unreadable file gives the defaults.
    static DatabaseSettings fromFile(const QString &file);
    // Reads the text of such a file.
    static DatabaseSettings fromText(const QByteArray &text);
    static QString filePath();

    // Puts the code page setting in force; an empty or unknown name leaves the locale's.
    void applyAnsiCodePage() const;
    // Puts the list separator setting in force: its one character ("tab" for a tab); empty or
    // anything else leaves the locale's.
    void applyListSeparator() const;
};

// The key of this run's reporting period row on the server: random, made once per run, and
// sent with every connection (also a reconnect) as the setting jyr.session_id.
const QString &clientSessionId();
