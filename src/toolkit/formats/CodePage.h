#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit {

// An 8-bit character set ("ANSI code page") that some text fields are confined to. Converting
// into it never fails: a character the code page cannot hold becomes its replacement character
// "?". Conversions go through iconv, so any character set iconv knows can be named.
class CodePage {
public:
    // Throws std::invalid_argument when iconv does not know `charset`.
    explicit CodePage(QByteArray charset);

    // The character set of the current locale (LC_CTYPE), UTF-8 when it cannot be told.
    static CodePage localeDefault();

    const QByteArray &name() const { return m_name; }

    QByteArray encode(const QString &text) const;
    // Bytes the code page does not define become "?".
    QString decode(const QByteArray &bytes) const;
    // What a field confined to this code page holds of `text`.
    QString fit(const QString &text) const { return decode(encode(text)); }

private:
    QByteArray m_name;
};

// The code page in force for the program's 8-bit fields; the locale's until replaced.
const CodePage &ansiCodePage();
void setAnsiCodePage(const CodePage &codePage);

} // namespace toolkit
