/*
 * Rewrites a statement in one pass from left to right, while the constructor builds two texts side
 * by side: one for the server and one for analysis, in which quoted parts and comments are spaces.
 * Each branch of the scan consumes one token and appends equally many characters to both, so an
 * offset means the same place in either. singleTable() then searches the blanked text, where a
 * word inside a literal or comment cannot mislead it.
 */
#include "SqlText.h"

#include <QRegularExpression>

namespace toolkit::db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Length of the dollar-quote tag ("$$" or "$tag$") at `at`, 0 when there is none.
qsizetype dollarTag(const QString &text, qsizetype at) {
    // For "$a$" the scan stops at the second "$" and the length is 3. For "$1" the digit cannot
    // start a tag and is not "$", so the result is 0 and the text stays a plain placeholder.
    qsizetype end = at + 1;
    if (end < text.size() && isNameStart(text[end])) {
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == '_'))
            ++end;
    }
    if (end < text.size() && text[end] == QLatin1Char('$'))
        return end - at + 1;
    return 0;
}

} // namespace

SqlText::SqlText(const QString &text, int firstNumber) {
    const qsizetype size = text.size();
    m_rewritten.reserve(size);
    m_code.reserve(size);
    // Moves `at` past the token, which the main loop relies on to advance. The blanks keep the
    // token's length, so the words on either side of it stay apart.
    auto copyQuoted = [&](qsizetype &at, qsizetype end) {
        m_rewritten += QStringView(text).mid(at, end - at);
        m_code += QString(end - at, QLatin1Char(' '));
        at = end;
    };
    qsizetype at = 0;
    while (at < size) {
        const QChar c = text[at];
        const QChar nextChar = at + 1 < size ? text[at + 1] : QChar();
        if (c == QLatin1Char('\'')) {
            // E'...' takes backslash escapes; a standard string only doubles its quotes.
            const bool escapes = at > 0 && (text[at - 1] == 'E' || text[at - 1] == 'e')
                                 && (at < 2 || !isNamePart(text[at - 2]));
            qsizetype end = at + 1;
            while (end < size) {
                if (escapes && text[end] == QLatin1Char('\\')) {
                    end += 2;
                    continue;
                }
                if (text[end] == QLatin1Char('\'')) {
                    if (end + 1 < size && text[end + 1] == QLatin1Char('\'')) {
                        // A doubled quote is one quote within the literal, so 'it''s' is a single
                        // token and the scan goes on behind the pair.
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            // An escape at the very end of the text can push `end` one past the size, hence the
            // limit. A literal that is never closed runs to the end of the statement.
            copyQuoted(at, std::min(end, size));
        } else if (c == QLatin1Char('"')) {
            qsizetype end = at + 1;
            while (end < size) {
                if (text[end] == QLatin1Char('"')) {
                    if (end + 1 < size && text[end + 1] == QLatin1Char('"')) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            copyQuoted(at, std::min(end, size));
        } else if (c == QLatin1Char('-') && nextChar == QLatin1Char('-')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            // The newline itself is left for the next round, which copies it into both texts.
            copyQuoted(at, end < 0 ? size : end);
        } else if (c == QLatin1Char('/') && nextChar == QLatin1Char('*')) {
            int depth = 0;
            qsizetype end = at;
            while (end < size) {
                if (text[end] == '/' && end + 1 < size && text[end + 1] == '*') {
                    ++depth;
                    end += 2;
                } else if (text[end] == '*' && end + 1 < size && text[end + 1] == '/') {
                    end += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++end;
                }
            }
            copyQuoted(at, std::min(end, size));
        } else if (c == QLatin1Char('$') && (at == 0 || !isNamePart(text[at - 1]))
                   && dollarTag(text, at) > 0) {
            // A "$" that continues a name, as in a$b$c, does not get here. The text ends at the
            // next occurrence of the very same tag, so "$$" within $x$...$x$ is content.
            const qsizetype tagLength = dollarTag(text, at);
            const QString tag = text.mid(at, tagLength);
            const qsizetype close = text.indexOf(tag, at + tagLength);
            copyQuoted(at, close < 0 ? size : close + tagLength);
        } else if (c == QLatin1Char(':') && nextChar == QLatin1Char(':')) {
            // Both colons are taken together; otherwise the second one in "a::int" would start a
            // parameter named "int".
            m_rewritten += QStringLiteral("::");
            m_code += QStringLiteral("::");
            at += 2;
        } else if (c == QLatin1Char(':') && isNameStart(nextChar)) {
            qsizetype end = at + 1;
            while (end < size && (text[end].isLetterOrNumber() || text[end] == '_'))
                ++end;
            const QString name = text.mid(at + 1, end - at - 1);
            // A name seen before keeps its number. With firstNumber 3, ":a = :b or :A" becomes "$3
            // = $4 or $3", and names() holds a and b.
            int index = indexOf(name);
            if (index < 0) {
                m_names.push_back(name);
                index = static_cast<int>(m_names.size()) - 1;
            }
            const QString placeholder = QLatin1Char('$') + QString::number(index + firstNumber);
            m_rewritten += placeholder;
            m_code += placeholder;
            at = end;
        } else {
            m_rewritten += c;
            m_code += c;
            ++at;
        }
    }
}

int SqlText::indexOf(const QString &name) const {
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString SqlText::singleTable() const {
    static const QRegularExpression from(QStringLiteral("\\bfrom\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression simple(
        QStringLiteral(
            "^\\s*select\\b.*?\\bfrom\\s+([A-Za-z_][A-Za-z0-9_$]*(?:\\.[A-Za-z_][A-Za-z0-9_$]*)?)"
            "\\s*(?:;\\s*)?(?:(?:where|order|limit|offset|for)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A second "from", whether in a subquery or in extract(year from d), makes the statement too
    // complex to name one table.
    if (m_code.count(from) != 1)
        return {};
    // After the table only a clause word, a semicolon or the end may follow, so a join, a comma
    // list or an alias gives no match. "select * from s.t where id = 1" yields "s.t".
    const QRegularExpressionMatch match = simple.match(m_code);
    if (!match.hasMatch())
        return {};
    const QString table = match.captured(1);
    // A quoted table name is blank in this text, so a clause word may stand in the table's place;
    // such a match is turned down.
    static const QRegularExpression keyword(
        QStringLiteral("^(where|order|limit|offset|for|join|select)$"),
        QRegularExpression::CaseInsensitiveOption);
    return keyword.match(table).hasMatch() ? QString() : table;
}

} // namespace toolkit::db
