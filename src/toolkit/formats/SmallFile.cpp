/*
 * Reads a file whole into memory after making sure it is a regular one, with one implementation on
 * Windows and one on POSIX systems. The result starts out as CannotOpen, so a path that fails
 * early only has to fill in the reason. Both versions ask for one byte beyond the limit to tell a
 * file that just fits from one that is too large.
 */
#include "SmallFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace toolkit {

#ifdef Q_OS_WIN

SmallFile SmallFile::read(const QString &path, qint64 limit) {
    SmallFile result;
    // A missing file passes this test on purpose: open() below then fails and supplies the reason.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        result.status = Status::NotRegular;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    result.bytes = file.read(limit + 1);
    result.status = result.bytes.size() > limit ? Status::TooLarge : Status::Read;
    if (result.status == Status::TooLarge)
        result.bytes.clear();
    return result;
}

#else

namespace {

// Closes the descriptor it holds.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

SmallFile SmallFile::read(const QString &path, qint64 limit) {
    SmallFile result;
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    // The check goes through the open descriptor, not the path, so it describes the very file that
    // is read even if the path is replaced meanwhile.
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.status = Status::NotRegular;
        return result;
    }
    // One byte more than the limit tells a file over it; the size the system reports is only a
    // first guess, as the file may grow meanwhile.
    QByteArray bytes(qsizetype(std::min<qint64>(std::max<qint64>(status.st_size, 0), limit) + 1),
                     Qt::Uninitialized);
    qint64 used = 0;
    // With a limit of 1000 and a reported size of 10 the buffer has 11 bytes: one read gets 10,
    // the next gets 0 and ends the loop. Had the file grown, the full buffer would go to 22 bytes,
    // and at most to 1001. The buffer has at least one byte and always has room before a read, so
    // a count of 0 can only mean the end of the file.
    while (used <= limit) {
        if (used == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(used * 2, limit + 1)));
        const ssize_t got
            = ::read(file.get(), bytes.data() + used, std::size_t(bytes.size() - used));
        if (got < 0) {
            // A signal interrupted the read before it got anything; nothing is lost by asking
            // again.
            if (errno == EINTR)
                continue;
            result.reason = QString::fromLocal8Bit(std::strerror(errno));
            return result;
        }
        if (got == 0)
            break;
        used += got;
    }
    if (used > limit) {
        result.status = Status::TooLarge;
        return result;
    }
    // Drops the tail of the buffer, which was never initialized.
    bytes.truncate(qsizetype(used));
    result.bytes = std::move(bytes);
    result.status = Status::Read;
    return result;
}

#endif

} // namespace toolkit
