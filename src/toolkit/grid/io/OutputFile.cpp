#include "OutputFile.h"

#include "ExportError.h"
#include "FileReplacement.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace toolkit::grid {

namespace {

#ifdef Q_OS_WIN
long long systemWrite(int descriptor, const char *bytes, std::size_t size) {
    return ::_write(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}
bool systemSeek(int descriptor, std::size_t position) {
    return ::_lseeki64(descriptor, static_cast<long long>(position), SEEK_SET) >= 0;
}
bool systemSync(int descriptor) {
    return ::_commit(descriptor) == 0;
}
void syncFolder(const QString &) {}
#else
long long systemWrite(int descriptor, const char *bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}
bool systemSeek(int descriptor, std::size_t position) {
    return ::lseek(descriptor, static_cast<off_t>(position), SEEK_SET) >= 0;
}
bool systemSync(int descriptor) {
    return ::fsync(descriptor) == 0;
}
// The entry of a renamed file, on the disk too.
void syncFolder(const QString &folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
#endif

// The reason of the last failed system call, as the system words it ("No space left on
// device").
QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes all of `bytes` to `descriptor`; false with errno set when the system refuses.
bool writeAll(int descriptor, const char *bytes, std::size_t size) {
    while (size > 0) {
        const long long written = systemWrite(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The names of the temporary files alive, in a form a signal handler may read and unlink.
constexpr int signalSlots = 16;
struct SignalSlot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    bool folder = false; // removed after the files, once they are gone
    char path[4096] = {};
};
SignalSlot temporaryNames[signalSlots];

int rememberForSignals(const QString &path, bool folder = false) {
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= qsizetype(sizeof(SignalSlot::path)))
        return -1;
    for (int slot = 0; slot < signalSlots; ++slot) {
        bool expected = false;
        if (temporaryNames[slot].used.compare_exchange_strong(expected, true)) {
            std::memcpy(temporaryNames[slot].path, native.constData(),
                        std::size_t(native.size()) + 1);
            temporaryNames[slot].folder = folder;
            temporaryNames[slot].ready = true;
            return slot;
        }
    }
    return -1;
}

void forgetForSignals(int slot) {
    if (slot < 0)
        return;
    temporaryNames[slot].ready = false;
    temporaryNames[slot].used = false;
}

#ifndef Q_OS_WIN
extern "C" void removeTemporaryFilesAndEnd(int signal) {
    for (SignalSlot &slot : temporaryNames) {
        if (slot.ready && !slot.folder)
            ::unlink(slot.path);
    }
    for (SignalSlot &slot : temporaryNames) {
        if (slot.ready && slot.folder)
            ::rmdir(slot.path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
#endif

std::atomic<OutputFile::Sync> currentSync{systemSync};

} // namespace

OutputFile::Sync OutputFile::replaceSync(Sync sync) {
    return currentSync.exchange(sync);
}

void OutputFile::removeTemporaryFilesOnSignals() {
#ifndef Q_OS_WIN
    struct sigaction action {};
    action.sa_handler = removeTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
}

OutputFile::ScratchOnSignals::ScratchOnSignals(const QString &file, const QString &folder)
    : m_fileSlot(rememberForSignals(file))
    , m_folderSlot(rememberForSignals(folder, true)) {}

OutputFile::ScratchOnSignals::~ScratchOnSignals() {
    forgetForSignals(m_folderSlot);
    forgetForSignals(m_fileSlot);
}

OutputFile::OutputFile(const QString &fileName)
    : m_fileName(fileName)
    // A short hidden name beside the target: a target name of 255 characters still leaves room.
    , m_file(QFileInfo(fileName).absolutePath() + QStringLiteral("/.jyr-XXXXXX")) {
    // The temporary file goes beside the target, so that the rename stays on one file system;
    // a folder without write permission fails here.
    m_file.setAutoRemove(true);
    if (!m_file.open())
        fail("Cannot create file");
    m_open = true;
    m_signalSlot = rememberForSignals(m_file.fileName());
    m_buffer = std::make_unique_for_overwrite<char[]>(bufferCapacity);
}

OutputFile::~OutputFile() {
    cancel();
}

void OutputFile::appendSlow(std::string_view bytes) {
    flush();
    if (bytes.size() >= bufferCapacity) {
        if (!writeAll(m_file.handle(), bytes.data(), bytes.size()))
            fail("Cannot write file");
        m_written += bytes.size();
    } else {
        std::memcpy(m_buffer.get(), bytes.data(), bytes.size());
        m_used = bytes.size();
    }
}

void OutputFile::flush() {
    if (m_used == 0)
        return;
    if (!writeAll(m_file.handle(), m_buffer.get(), m_used))
        fail("Cannot write file");
    m_written += m_used;
    m_used = 0;
}

void OutputFile::overwrite(std::size_t position, std::string_view bytes) {
    flush();
    const int descriptor = m_file.handle();
    if (!systemSeek(descriptor, position) || !writeAll(descriptor, bytes.data(), bytes.size())
        || !systemSeek(descriptor, m_written))
        fail("Cannot write file");
}

void OutputFile::commit() {
    flush();
    // On the disk before it takes the target's place: a crash right after the rename must not
    // leave an empty or partial file under the target's name.
    if (!currentSync.load()(m_file.handle()))
        fail("Cannot write file");
    m_file.close();
    const QString reason = replaceFile(m_file.fileName(), m_fileName);
    if (!reason.isEmpty()) {
        cancel();
        throw ExportError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, reason).toStdString());
    }
    m_file.setAutoRemove(false);
    m_open = false;
    forgetForSignals(std::exchange(m_signalSlot, -1));
    syncFolder(QFileInfo(m_fileName).absolutePath());
}

void OutputFile::cancel() {
    forgetForSignals(std::exchange(m_signalSlot, -1));
    if (m_open) {
        m_open = false;
        m_file.close();
        m_file.remove();
    }
    m_used = 0;
}

void OutputFile::fail(const char *what) {
    const QString reason = errno != 0 ? systemReason() : m_file.errorString();
    cancel();
    throw ExportError(QStringLiteral("%1 \"%2\". %3")
                          .arg(QString::fromLatin1(what), m_fileName, reason)
                          .toStdString());
}

} // namespace toolkit::grid
