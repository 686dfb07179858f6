#pragma once

#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit::grid {

// A file written through one large buffer into a temporary file beside the target, which
// commit() renames over the target. Until then the target is untouched: an export that fails
// or is cancelled leaves no partial file behind (the destructor removes the temporary one).
class OutputFile {
public:
    // Throws ExportError when the temporary file cannot be created.
    explicit OutputFile(const QString &fileName);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const QString &fileName() const { return m_fileName; }

    void append(std::string_view bytes) {
        if (m_buffer.size() + bytes.size() > bufferCapacity)
            appendSlow(bytes);
        else
            m_buffer.append(bytes);
    }
    void append(char byte) {
        if (m_buffer.size() == bufferCapacity)
            flush();
        m_buffer.push_back(byte);
    }
    // Room for at least `bytes` more bytes in the buffer without a flush in between; for
    // writers that format straight into it.
    std::string &buffer(std::size_t bytes) {
        if (m_buffer.size() + bytes > bufferCapacity)
            flush();
        return m_buffer;
    }

    // Bytes handed over so far, written or still buffered.
    std::size_t size() const { return m_written + m_buffer.size(); }

    // Writes what is buffered and puts the file in place of the target. Throws ExportError.
    void commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();

private:
    static constexpr std::size_t bufferCapacity = std::size_t(1) << 20;

    void appendSlow(std::string_view bytes);
    void flush();
    [[noreturn]] void fail(const char *what);

    QString m_fileName;
    QSaveFile m_file;
    std::string m_buffer;
    std::size_t m_written = 0;
    bool m_open = false;
};

} // namespace toolkit::grid
