/*
 * Finds one on/off choice in the INI text of the settings file and writes it back without
 * disturbing the other lines. Reading goes from fromFile through the size and text check to
 * fromText, which tracks the current section line by line. Writing goes through writeTo, which
 * reads the old bytes, lets writtenInto build the new ones and replaces the file. Both directions
 * share the same line helpers, so a line that the reader recognises is also the one the writer
 * replaces.
 */
#include "DisplaySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

constexpr qint64 largestSettingsFile = qint64(1024) * 1024;
const QByteArray displaySection = "display";
const QByteArray twoDecimalKey = "two_decimal_amounts";

// The section a line opens ("[display]" -> "display"), or nothing.
std::optional<QByteArray> sectionOf(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    // An opened section is returned even when its name is empty ("[]"), so such a line still ends
    // the section before it.
    if (trimmed.startsWith('[') && trimmed.endsWith(']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
    return std::nullopt;
}

// The key of a "key = value" line, lower case; empty for anything else.
QByteArray keyOf(const QByteArray &line) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('#') || trimmed.startsWith(';'))
        return {};
    // -1 means there is no "=" and 0 means nothing stands before it; neither gives a key.
    const qsizetype equals = trimmed.indexOf('=');
    return equals <= 0 ? QByteArray() : trimmed.left(equals).trimmed().toLower();
}

// Expects a line that holds "=", which callers ensure by matching keyOf first. The size test keeps
// a lone quote from being taken for a pair. The line two_decimal_amounts = "Yes" gives yes.
QByteArray valueOf(const QByteArray &line) {
    QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value.toLower();
}

bool isSettingsText(const QByteArray &bytes) {
    // A zero byte is valid UTF-8, so the decoder alone would let it pass; this test catches it.
    if (bytes.size() > largestSettingsFile || bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works only when its result is turned into a string, so this otherwise unread
    // variable is what makes hasError() meaningful.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

DisplaySettings DisplaySettings::fromText(const QByteArray &text) {
    DisplaySettings settings;
    QByteArray section;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = QByteArray(rawLine).replace('\r', "");
        if (const std::optional<QByteArray> opened = sectionOf(line)) {
            section = *opened;
            continue;
        }
        if (section == displaySection && keyOf(line) == twoDecimalKey) {
            const QByteArray value = valueOf(line);
            // Assigned at each matching line, so the last one wins when the key is repeated.
            settings.twoDecimalAmounts
                = value == "true" || value == "yes" || value == "da" || value == "1";
        }
    }
    return settings;
}

DisplaySettings DisplaySettings::fromFile(const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > largestSettingsFile)
        return {};
    const QByteArray bytes = in.readAll();
    return isSettingsText(bytes) ? fromText(bytes) : DisplaySettings{};
}

// Rewrites each line of the key inside a display section, so repeated lines cannot disagree
// afterwards. Empty text with the choice on becomes "[display]", then "two_decimal_amounts =
// true", each with a line break.
QByteArray DisplaySettings::writtenInto(const QByteArray &text) const {
    const QByteArray choice
        = twoDecimalKey + " = " + (twoDecimalAmounts ? QByteArray("true") : QByteArray("false"));
    // A file edited on Windows keeps its CR LF line ends.
    const QByteArray ending = text.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = text.split('\n');
    const bool endsWithBreak = text.isEmpty() || text.endsWith('\n');
    if (endsWithBreak)
        lines.removeLast(); // the empty piece after the last line break
    QByteArray section;
    qsizetype sectionLine = -1;
    bool written = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArray line = QByteArray(lines[index]).replace('\r', "");
        if (const std::optional<QByteArray> opened = sectionOf(line)) {
            section = *opened;
            // Remembers the first display section only; a missing key goes directly under that
            // heading.
            if (section == displaySection && sectionLine < 0)
                sectionLine = index;
            continue;
        }
        if (section == displaySection && keyOf(line) == twoDecimalKey) {
            lines[index] = choice + (lines[index].endsWith('\r') ? "\r" : "");
            written = true;
        }
    }
    const QByteArray carriage = ending == "\r\n" ? QByteArray("\r") : QByteArray();
    if (!written && sectionLine >= 0) {
        lines.insert(sectionLine + 1, choice + carriage);
    } else if (!written) {
        // Puts a blank line before the new section unless the text is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(carriage);
        lines.append("[" + displaySection + "]" + carriage);
        lines.append(choice + carriage);
    }
    QByteArray result = lines.join('\n');
    // A last line without a break stays without one when a line was merely replaced; added lines
    // end with a break.
    if (endsWithBreak || !written)
        result += '\n';
    return result;
}

bool DisplaySettings::writeTo(const QString &file) const {
    QByteArray text;
    QFile in(file);
    const bool existed = in.exists();
    if (existed) {
        // Returning here leaves the old file untouched; going on with empty text would replace the
        // user's other settings.
        if (!in.open(QIODevice::ReadOnly) || in.size() > largestSettingsFile)
            return false;
        text = in.readAll();
        // Closed before the replacement, since Windows does not replace a file that is held open.
        in.close();
        if (!isSettingsText(text))
            return false;
    } else if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return false;
    }
    // QSaveFile keeps the permissions of the file it replaces (a file with the service
    // password is the user's alone) and writes its scratch file readable by the user alone.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A new file has no earlier permissions to take over, so they are set before commit() puts it
    // in place.
    if (!existed)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(writtenInto(text));
    // An earlier failed write also makes commit() return false, which is why the result of write()
    // is not looked at.
    return out.commit();
}
