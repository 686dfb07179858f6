#pragma once

#include <QByteArray>
#include <QString>

// The display choices the program keeps for the user in jyr.conf (DatabaseSettings::filePath()),
// in a section of their own that the program writes back when the user changes a choice:
//
//     [display]
//     two_decimal_amounts = true
//
// "true", "yes", "da" and "1" turn a choice on; anything else, or no line, leaves it off.
struct DisplaySettings {
    bool twoDecimalAmounts = false;

    static DisplaySettings fromText(const QByteArray &text);
    // A missing or unreadable file gives the defaults.
    static DisplaySettings fromFile(const QString &file);
    // `text` with these choices written in: the choice's line replaced, or added to its
    // section, or the section added at the end; every other line as it was.
    QByteArray writtenInto(const QByteArray &text) const;
    // Writes the choices into `file` (created with its folder when missing), keeping the rest
    // of the file and its permissions; the file is replaced whole or not at all. False when it
    // cannot be written, or is no settings text (larger than 1 MB, not UTF-8).
    bool writeTo(const QString &file) const;
};
