#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
//     formula_apostrophe = yes
//     [debug]
//     core_dumps = yes
//
// and the environment variables JYR_SERVER and JYR_SERVICE_PASSWORD override the first two.
// A value is the rest of its line after "=", without the blanks around it; double quotes
// around it keep blanks inside. With no password from either place the connection is opened
// without one, and libpq looks in its own password file (~/.pgpass or PGPASSFILE).
//
// The password is taken only from a file that nobody else may read (as libpq does with its
// password file); a file that is not text (UTF-16, binary), larger than 1 MB or not a regular
// file (a device, a FIFO) is not read at all. Either is told in `problems`, each naming the file,
// for the program to show once.
struct DatabaseSettings {
    QString server = QStringLiteral("localhost");
    QString servicePassword;
    QString sslMode;     // libpq's sslmode (verify-full for a real deployment); empty: libpq's
    QString sslRootCert; // libpq's sslrootcert: the CA certificate file that verifies the server
    QByteArray ansiCodePage; // empty: the locale's own character set
    QString listSeparator;   // empty: the locale's (";" where decimals take a comma, else ",")
    // The grid's CSV and text exports put an apostrophe before a text that a spreadsheet would
    // run as a formula; off by default, as other programs read those files byte for byte.
    bool formulaApostrophe = false;
    // The process may dump core although it holds the passwords (for a developer's debugger);
    // off by default.
    bool coreDumps = false;
    QStringList problems;     // what was wrong with the file, for the user
    bool fileRefused = false; // the file is there but none of it was read

    DatabaseSettings() = default;
    DatabaseSettings(const DatabaseSettings &) = default;
    DatabaseSettings(DatabaseSettings &&) = default;
    DatabaseSettings &operator=(const DatabaseSettings &) = default;
    DatabaseSettings &operator=(DatabaseSettings &&) = default;
    // The last copy of the service password overwrites it.
    ~DatabaseSettings();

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
    // Puts the formula apostrophe setting in force.
    void applyFormulaApostrophe() const;
    // Lets the process dump core again when the settings ask for it, else keeps it from it.
    void applyCoreDumps() const;
};

// The key of this run's reporting period row on the server: random, made once per run, and
// sent with every connection (also a reconnect) as the setting jyr.session_id.
const QString &clientSessionId();
