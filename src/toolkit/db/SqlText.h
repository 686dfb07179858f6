#pragma once

#include <QString>
#include <QStringList>

namespace toolkit::db {

// A statement written with :name parameters, rewritten for the server with $1..$n. A name is a
// letter or "_" followed by letters, digits and "_"; the same name twice is the same parameter
// (names compare case-insensitively). String literals ('...', E'...'), quoted identifiers,
// comments (-- and nested /* */), dollar-quoted text ($$...$$, $tag$...$tag$) and the cast
// operator "::" are left as written.
class SqlText {
public:
    // `firstNumber` is the number of the first parameter ($1 unless the text is appended to a
    // statement that has parameters of its own).
    explicit SqlText(const QString &text = {}, int firstNumber = 1);

    const QString &rewritten() const { return m_rewritten; }
    // Parameter names in the order of their numbers ($1 is names()[0]).
    const QStringList &names() const { return m_names; }
    int indexOf(const QString &name) const; // -1 when the statement has no such parameter

    // The table a simple "select ... from <table> [where|order by ...]" reads, "" when the
    // statement reads more than one table or is not of that form.
    QString singleTable() const;

    // The statement with its literals, identifiers in quotes and comments blanked out.
    const QString &code() const { return m_code; }

private:
    QString m_rewritten;
    QString m_code;
    QStringList m_names;
};

} // namespace toolkit::db
