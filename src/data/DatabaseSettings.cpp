/*
 * Reads the settings file into a DatabaseSettings and hands its values to the parts of the program
 * that use them. load() is the full path: fromFile() checks the file and its permissions,
 * fromText() picks the known keys out of what parseIni() read, and environment variables then
 * override the server and the password. The apply methods set process-wide state and do so only
 * when called. Since the text holds a password, buffers and strings are overwritten along the way,
 * often by scope guards that also cover early returns.
 */
#include "DatabaseSettings.h"

#include "CoreDumps.h"

#include <db/SecretText.h>
#include <formats/CodePage.h>
#include <formats/CsvFormulaGuard.h>
#include <formats/ListSeparator.h>
#include <formats/SmallFile.h>

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>

#include <map>
#include <stdexcept>
#include <utility>

using toolkit::db::wipeSecret;

namespace {

using Sections = std::map<QString, std::map<QString, QString>>;

// 1048576 bytes. The message in fromFile() names this limit as 1 MB, so the two change together.
constexpr qint64 largestSettingsFile = qint64(1024) * 1024;

// Text that a settings file can hold: UTF-8 without NUL bytes (UTF-16 has them).
bool isSettingsText(const QByteArray &bytes) {
    if (bytes.contains('\0'))
        return false;
    // The decoder reports an error only after it has run, so the text is decoded just for the
    // check, and this copy wiped too.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    wipeSecret(text);
    return !decoder.hasError();
}

// A plain reader, so that a password is taken as written: no list splitting at commas, no
// escapes, no comments after a value. A CR is no part of any value: files edited on Windows end
// their lines in CR LF.
//
// The text holds the service password: every copy made on the way is overwritten once read.
Sections parseIni(const QByteArray &text) {
    Sections sections;
    // Keys that stand before the first heading land in the section with the empty name, which
    // fromText() does not look up.
    QString section;
    QByteArray lines = text;
    lines.replace('\r', "");
    QList<QByteArray> rawLines = lines.split('\n');
    wipeSecret(lines);
    for (QByteArray &rawLine : rawLines) {
        QString line = QString::fromUtf8(rawLine);
        wipeSecret(rawLine);
        // Runs at the end of each pass, also after a `continue`. The views below point into
        // `line`, so what is kept must be copied out of them before that.
        const auto wipeLine = qScopeGuard([&line] { wipeSecret(line); });
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))
            || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // "[ Database ]" becomes "database". Section and key names are stored in lower case,
            // so lookups must use lower case as well.
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toString().toLower();
            continue;
        }
        // The first "=" divides the line, so "service_password = a=b" gives the value "a=b". A
        // line without "=" (-1) or without a key before it (0) is skipped.
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QStringView value = trimmed.mid(equals + 1).trimmed();
        // One pair of enclosing quotes is removed, which lets a value keep spaces at its ends. The
        // size check leaves a value that is a single quote character as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"'))
            && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // A key that comes twice keeps its last value; the earlier one is wiped before it is
        // replaced.
        QString &stored = sections[section][trimmed.left(equals).trimmed().toString().toLower()];
        wipeSecret(stored);
        stored = value.toString();
    }
    return sections;
}

void wipeValues(Sections &sections) {
    for (auto &[name, keys] : sections)
        for (auto &[key, value] : keys)
            wipeSecret(value);
}

// Moves the value out, so that the section's copy needs no wiping.
QString take(Sections &sections, const QString &section, const QString &key) {
    // Searches with find(), so a missing section or key gives an empty string and adds nothing to
    // the maps. After a successful call the stored value is empty, and a second call returns
    // nothing.
    const auto found = sections.find(section);
    if (found == sections.end())
        return {};
    const auto value = found->second.find(key);
    return value == found->second.end() ? QString() : std::exchange(value->second, QString());
}

// "yes", "true", "on" or "1" (in any case) turn a switch on; anything else leaves it off.
bool isOn(const QString &value) {
    for (const char *on : {"yes", "true", "on", "1"})
        if (value.compare(QLatin1String(on), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A missing section, a missing key and an empty value look the same to the caller: an empty
// string.
QString lookUp(const Sections &sections, const QString &section, const QString &key) {
    const auto found = sections.find(section);
    if (found == sections.end())
        return {};
    const auto value = found->second.find(key);
    return value == found->second.end() ? QString() : value->second;
}

} // namespace

// Runs for temporaries too, such as the one runProfileAdd() loads just to set the code page.
DatabaseSettings::~DatabaseSettings() {
    wipeSecret(servicePassword);
}

QString DatabaseSettings::filePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/jyr/jyr.conf");
}

DatabaseSettings DatabaseSettings::fromFile(const QString &file) {
    toolkit::SmallFile in = toolkit::SmallFile::read(file, largestSettingsFile);
    const auto wipeBytes = qScopeGuard([&in] { wipeSecret(in.bytes); });
    // A file that cannot be opened, as on a first run, is no problem to report: the defaults
    // apply. The refusals below also return defaults, but with a message and fileRefused set.
    if (in.status == toolkit::SmallFile::Status::CannotOpen)
        return {};
    DatabaseSettings refused;
    const QString notRead = QStringLiteral("%1: not read, since it is %2; the program runs "
                                           "without its settings");
    if (in.status == toolkit::SmallFile::Status::NotRegular) {
        refused.problems << notRead.arg(file, QStringLiteral("not a regular file"));
        refused.fileRefused = true;
        return refused;
    }
    if (in.status == toolkit::SmallFile::Status::TooLarge) {
        refused.problems << notRead.arg(file, QStringLiteral("larger than 1 MB"));
        refused.fileRefused = true;
        return refused;
    }
    const QByteArray &bytes = in.bytes;
    if (!isSettingsText(bytes)) {
        refused.problems << notRead.arg(file, QStringLiteral("not UTF-8 text"));
        refused.fileRefused = true;
        return refused;
    }
    DatabaseSettings settings = fromText(bytes);
    const QFile::Permissions othersMayRead = QFile::ReadGroup | QFile::ReadOther;
    // Checked only when the file holds a password. With mode 640 the group may read it, so the
    // password is dropped and a problem recorded while the other settings stay in force; mode 600
    // passes.
    if (!settings.servicePassword.isEmpty() && (QFile::permissions(file) & othersMayRead)) {
        wipeSecret(settings.servicePassword);
        settings.problems << QStringLiteral(
                                 "%1: others may read it, so its service_password is not used; "
                                 "make it yours alone (chmod 600 %1)")
                                 .arg(file);
    }
    return settings;
}

DatabaseSettings DatabaseSettings::fromText(const QByteArray &text) {
    Sections sections = parseIni(text);
    // Wipes what is left in the sections when the function returns; the password has been moved
    // out by then.
    const auto wipeSections = qScopeGuard([&sections] { wipeValues(sections); });
    DatabaseSettings settings;
    const QString server = lookUp(sections, QStringLiteral("database"), QStringLiteral("server"));
    // An empty or missing server keeps the default of the member.
    if (!server.isEmpty())
        settings.server = server;
    settings.servicePassword
        = take(sections, QStringLiteral("database"), QStringLiteral("service_password"));
    settings.sslMode = lookUp(sections, QStringLiteral("database"), QStringLiteral("sslmode"));
    settings.sslRootCert
        = lookUp(sections, QStringLiteral("database"), QStringLiteral("sslrootcert"));
    settings.ansiCodePage
        = lookUp(sections, QStringLiteral("text"), QStringLiteral("ansi_code_page")).toLatin1();
    settings.listSeparator
        = lookUp(sections, QStringLiteral("text"), QStringLiteral("list_separator"));
    settings.formulaApostrophe
        = isOn(lookUp(sections, QStringLiteral("text"), QStringLiteral("formula_apostrophe")));
    settings.coreDumps
        = isOn(lookUp(sections, QStringLiteral("debug"), QStringLiteral("core_dumps")));
    return settings;
}

// The environment wins over the file, and an empty variable counts as not set.
// JYR_SERVICE_PASSWORD also supplies a password when fromFile() has dropped the one in the file.
DatabaseSettings DatabaseSettings::load() {
    DatabaseSettings settings = fromFile(filePath());
    const QString server = qEnvironmentVariable("JYR_SERVER");
    if (!server.isEmpty())
        settings.server = server;
    QString password = qEnvironmentVariable("JYR_SERVICE_PASSWORD");
    if (!password.isEmpty()) {
        wipeSecret(settings.servicePassword);
        settings.servicePassword = password;
    }
    wipeSecret(password);
    return settings;
}

// Acts in both directions, because the programs forbid dumps before the settings are read and a
// setting of "on" has to undo that.
void DatabaseSettings::applyCoreDumps() const {
    if (coreDumps)
        core_dumps::allow();
    else
        core_dumps::forbid();
}

void DatabaseSettings::applyFormulaApostrophe() const {
    toolkit::setCsvFormulaGuard(formulaApostrophe);
}

void DatabaseSettings::applyAnsiCodePage() const {
    if (ansiCodePage.isEmpty())
        return;
    try {
        // The CodePage is built first, so an unknown name throws before the setting is touched.
        toolkit::setAnsiCodePage(toolkit::CodePage(ansiCodePage));
    } catch (const std::invalid_argument &) {
        // An unknown name leaves the locale's own character set in force.
    }
}

void DatabaseSettings::applyListSeparator() const {
    // Stays empty, meaning no separator of the user's own, unless the setting is the word "tab" or
    // one ASCII character. ";" gives ';', while ";;" and "TAB" give none.
    std::optional<char> separator;
    if (listSeparator == QStringLiteral("tab"))
        separator = '\t';
    else if (listSeparator.size() == 1 && listSeparator.at(0).unicode() < 0x80)
        separator = listSeparator.at(0).toLatin1();
    try {
        toolkit::setListSeparator(separator);
    } catch (const std::invalid_argument &) {
        // A character that setListSeparator() refuses is treated like a missing setting.
        toolkit::setListSeparator(std::nullopt);
    }
}

// Made on the first call and the same for the rest of the run. Four 32-bit random numbers, each
// padded to 8 hexadecimal digits (0x2f becomes "0000002f"), give a fixed length of 32 characters.
const QString &clientSessionId() {
    static const QString id = [] {
        QString text;
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                             QLatin1Char('0'));
        return text;
    }();
    return id;
}
