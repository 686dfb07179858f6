#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit {

// The bytes of a small file that a user or an installation puts in place (settings, connection
// profiles). Only a regular file is read (a link to one is followed), as libpq reads its
// password file: a device, a FIFO or a socket is refused before a byte is read, so that it can
// neither block the program nor feed it without end. At most `limit` bytes are read, whatever
// size the file claims.
struct SmallFile {
    enum class Status {
        Read,       // bytes holds the whole file
        CannotOpen, // reason says why (it is missing, say)
        NotRegular,
        TooLarge // more than the limit
    };
    Status status = Status::CannotOpen;
    QByteArray bytes;
    QString reason; // the system's words, for CannotOpen

    static SmallFile read(const QString &path, qint64 limit);
};

} // namespace toolkit
