#include "OutputFile.h"

#include "ExportError.h"

namespace toolkit::grid {

OutputFile::OutputFile(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName) {
    // A folder without write permission must fail here, not fall back to writing the target
    // in place (which would leave a partial file on a cancel).
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail("Cannot create file");
    m_open = true;
    m_buffer = std::make_unique_for_overwrite<char[]>(bufferCapacity);
}

OutputFile::~OutputFile() {
    cancel();
}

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

void OutputFile::commit() {
    flush();
    m_open = false;
    if (!m_file.commit())
        fail("Cannot write file");
}

void OutputFile::cancel() {
    if (m_open) {
        m_open = false;
        m_file.cancelWriting();
        m_file.commit(); // after cancelWriting() this only removes the temporary file
    }
    m_used = 0;
}

void OutputFile::fail(const char *what) {
    const QString reason = m_file.errorString();
    cancel();
    throw ExportError(QStringLiteral("%1 \"%2\". %3")
                          .arg(QString::fromLatin1(what), m_fileName, reason)
                          .toStdString());
}

} // namespace toolkit::grid
