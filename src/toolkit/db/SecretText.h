#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace toolkit::db {

// Drops a password held in `text`: its characters are overwritten before the buffer goes back
// to the heap, so that the process's memory (a core dump, a page in swap) does not keep it. A
// buffer that another copy still shares is left to that copy, whose owner drops it in turn; the
// last one overwrites it. Text the program did not allocate (a literal) is only let go.
void wipeSecret(QString &text);
void wipeSecret(QByteArray &bytes);
void wipeSecret(std::string &text);

// The UTF-8 bytes of `text` in a string of their own, without the temporary copy that
// QString::toStdString leaves behind in the heap.
std::string secretUtf8(const QString &text);

} // namespace toolkit::db
