#pragma once

#include <QString>
#include <QTemporaryFile>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace toolkit::grid {

// A file written through one large buffer into a temporary file beside the target, which
// commit() forces to disk and renames over the target. Until then the target is untouched: an
// export that fails or is cancelled leaves no partial file behind (the destructor removes the
// temporary one). Failures carry the system's reason ("No space left on device").
class OutputFile {
public:
    // Throws ExportError when the temporary file cannot be created.
    explicit OutputFile(const QString &fileName);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const QString &fileName() const { return m_fileName; }

    void append(std::string_view bytes) {
        if (bytes.size() > bufferCapacity - m_used) {
            appendSlow(bytes);
            return;
        }
        std::memcpy(m_buffer.get() + m_used, bytes.data(), bytes.size());
        m_used += bytes.size();
    }
    void append(char byte) {
        if (m_used == bufferCapacity)
            flush();
        m_buffer[m_used++] = byte;
    }
    // Room for `bytes` bytes (at most a quarter of the buffer) to be written at the returned
    // place and then counted with advance(); for writers that format straight into it.
    char *reserve(std::size_t bytes) {
        if (bytes > bufferCapacity - m_used)
            flush();
        return m_buffer.get() + m_used;
    }
    void advance(std::size_t bytes) { m_used += bytes; }
    static constexpr std::size_t maximumReserve = (std::size_t(1) << 20) / 4;

    // Replaces bytes handed over before, from `position` on (a header completed once what
    // follows it is known); later appends go on at the end. Throws ExportError.
    void overwrite(std::size_t position, std::string_view bytes);

    // Bytes handed over so far, written or still buffered.
    std::size_t size() const { return m_written + m_used; }

    // Writes what is buffered and puts the file in place of the target. Throws ExportError.
    void commit();
    // Drops the temporary file; the target stays as it was.
    void cancel();

    // From now on an interrupt or termination signal removes the temporary files of the
    // output files then alive before the program ends as the signal would end it. For tools
    // run from a terminal or a scheduler.
    static void removeTemporaryFilesOnSignals();

    // What commit() calls to force the temporary file's bytes to disk before it renames the
    // file over the target; false with errno set on failure. The system's call unless a test
    // puts its own in to see when it runs, or to make it fail. Returns the one it replaces.
    using Sync = bool (*)(int descriptor);
    static Sync replaceSync(Sync sync);

    // While it lives, that handler removes `file` and then its folder as well: a finished
    // file written into a scratch folder of its own and copied elsewhere from there.
    class ScratchOnSignals {
    public:
        ScratchOnSignals(const QString &file, const QString &folder);
        ~ScratchOnSignals();
        ScratchOnSignals(const ScratchOnSignals &) = delete;
        ScratchOnSignals &operator=(const ScratchOnSignals &) = delete;

    private:
        int m_fileSlot;
        int m_folderSlot;
    };

private:
    static constexpr std::size_t bufferCapacity = std::size_t(1) << 20;

    void appendSlow(std::string_view bytes);
    void flush();
    [[noreturn]] void fail(const char *what);

    QString m_fileName;
    QTemporaryFile m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    std::size_t m_written = 0;
    bool m_open = false;
    int m_signalSlot = -1; // where the temporary file's name waits for a signal
};

} // namespace toolkit::grid
