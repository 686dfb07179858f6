/*
 * Bytes collect in m_buffer and spill to the temporary file when they no longer fit, so m_written
 * plus m_used is the logical end of the output. Failures of the temporary file go through fail(),
 * which drops it before throwing. m_open says whether that file still has to be dropped; commit()
 * clears it, which leaves the destructor nothing to remove.
 */
#include "OutputFile.h"

#include "ExportError.h"
#include "FileReplacement.h"

#include <QFileInfo>

namespace toolkit::grid {

OutputFile::OutputFile(const QString &fileName)
    : m_fileName(fileName)
    , m_file(QFileInfo(fileName).absolutePath() + QLatin1Char('/') + QFileInfo(fileName).fileName()
             + QStringLiteral(".XXXXXX")) {
    // The temporary file goes beside the target, so that the rename stays on one file system;
    // a folder without write permission fails here.
    m_file.setAutoRemove(true);
    if (!m_file.open())
        fail("Cannot create file");
    m_open = true;
    m_buffer = std::make_unique_for_overwrite<char[]>(bufferCapacity);
}

OutputFile::~OutputFile() {
    cancel();
}

// Flushing first keeps the bytes in order. With 1,048,570 bytes buffered, 6 are free, so a 10-byte
// append empties the buffer and starts it again at 10; a block of the buffer's size or more goes
// straight to the file.
void OutputFile::appendSlow(std::string_view bytes) {
    flush();
    if (bytes.size() >= bufferCapacity) {
        if (m_file.write(bytes.data(), static_cast<qint64>(bytes.size()))
            != static_cast<qint64>(bytes.size()))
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
    if (m_file.write(m_buffer.get(), static_cast<qint64>(m_used)) != static_cast<qint64>(m_used))
        fail("Cannot write file");
    m_written += m_used;
    m_used = 0;
}

// The flush makes m_written the true end of the file, to which the last seek returns. The range
// must lie within bytes already handed over, since m_written does not grow here.
void OutputFile::overwrite(std::size_t position, std::string_view bytes) {
    flush();
    if (!m_file.seek(static_cast<qint64>(position))
        || m_file.write(bytes.data(), static_cast<qint64>(bytes.size()))
               != static_cast<qint64>(bytes.size())
        || !m_file.seek(static_cast<qint64>(m_written)))
        fail("Cannot write file");
}

void OutputFile::commit() {
    flush();
    if (!m_file.flush())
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
}

void OutputFile::cancel() {
    if (m_open) {
        m_open = false;
        m_file.close();
        m_file.remove();
    }
    m_used = 0;
}

void OutputFile::fail(const char *what) {
    // Read before cancel(), because closing and removing the file can reset the error text.
    const QString reason = m_file.errorString();
    cancel();
    throw ExportError(QStringLiteral("%1 \"%2\". %3")
                          .arg(QString::fromLatin1(what), m_fileName, reason)
                          .toStdString());
}

} // namespace toolkit::grid
