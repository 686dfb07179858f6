#pragma once

#include <dataset/MemoryTable.h>

#include <QString>

class QIODevice;

#include <stdexcept>
#include <string>
#include <vector>

namespace toolkit {

class CodePage;

// How one field of a stored table is typed. AnsiString holds characters of the 8-bit code page
// only; WideString any Unicode text.
enum class StoredFieldType {
    AnsiString,
    WideString,
    Integer,
    BigInt,
    Double,
    Boolean,
    Date,
    Timestamp
};

struct StoredField {
    std::string name;
    StoredFieldType type;
    int size = 0; // characters of a text field; 0 for the other types
};

// The file could not be read as a table of these fields; the table was left as it was.
class TableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An in-memory table stored as an XML file: the field definitions with their types and sizes,
// then every row. The field definitions belong to the program, not to the file: a file whose
// fields differ from them is refused rather than guessed at.
class XmlTableFile {
public:
    explicit XmlTableFile(std::vector<StoredField> fields);

    const std::vector<StoredField> &fields() const { return m_fields; }

    // Adds the fields as columns of a closed table that has none yet.
    void defineFields(MemoryTable &table) const;

    // Writes every row of `table` to `path`, replacing the file only once the whole of it has
    // been written. Throws TableFileError when it cannot be written.
    void save(const MemoryTable &table, const QString &path) const;
    // The same onto a device open for writing; throws TableFileError for a value that XML
    // cannot carry.
    void write(const MemoryTable &table, QIODevice &device) const;

    // Replaces the rows of `table` with the rows stored in `path` and opens it. Throws
    // TableFileError for a missing, unreadable, malformed or foreign file, and for one that is
    // not a regular file (a device, a FIFO); the table keeps what it held then. The time it
    // takes is linear in the file's size.
    void load(MemoryTable &table, const QString &path) const;
    // The same from the bytes of a device open for reading (at most maximumFileSize of them).
    void load(MemoryTable &table, QIODevice &device) const;
    // The same from the bytes of a file.
    void load(MemoryTable &table, const QByteArray &bytes) const;

    // Files larger than this are not tables of ours.
    static constexpr qint64 maximumFileSize = qint64{16} * 1024 * 1024;

private:
    std::vector<StoredField> m_fields;
};

} // namespace toolkit
