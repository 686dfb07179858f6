/*
 * Writes a zip archive front to back into an output file. Small entries are deflated whole and
 * written with a complete header; a streamed entry gets a provisional header from beginEntry,
 * which endEntry overwrites once CRC and sizes are known. Both kinds are remembered in m_entries,
 * from which finish builds the central directory and the end records. Only one entry can be open
 * at a time, and finish must come after the last one is closed.
 */
#include "ZipWriter.h"

#include "ExportError.h"
#include "OutputFile.h"

#include <QDateTime>

namespace toolkit::grid {

namespace {

// put32 writes the lowest byte first, so this one appears in the file as 50 4B 03 04, "PK" and two
// numbers.
constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64EndSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t deflated = 8;
constexpr std::uint16_t versionDeflate = 20;
constexpr std::uint16_t versionZip64 = 45;
// All ones in a 32-bit field tells a reader to look in the ZIP64 data, so a real value must stay
// below it.
constexpr std::uint32_t sizeInZip64 = 0xFFFFFFFF;

// Zip fields are little-endian whatever the machine: 0x1234 is written as 34 12. The wider
// versions build on this one.
void put16(std::string &out, std::uint16_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}
void put32(std::string &out, std::uint32_t value) {
    put16(out, std::uint16_t(value & 0xFFFF));
    put16(out, std::uint16_t(value >> 16));
}
void put64(std::string &out, std::uint64_t value) {
    put32(out, std::uint32_t(value & 0xFFFFFFFF));
    put32(out, std::uint32_t(value >> 32));
}

} // namespace

ZipWriter::ZipWriter(OutputFile &file)
    : m_file(file) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // The DOS format packs the date as year since 1980, month and day, so an earlier clock is
    // raised to 1980.
    m_dosDate = std::uint16_t(((std::max(date.year(), 1980) - 1980) << 9) | (date.month() << 5)
                              | date.day());
    // Seconds are halved to fit five bits: 13:45:31 gives 26624 + 1440 + 15 = 28079.
    m_dosTime = std::uint16_t((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
}

// The length depends only on the name and the zip64 flag, not on CRC or sizes. endEntry relies on
// this when it writes the header a second time over the first.
std::string ZipWriter::localHeader(const Entry &entry) const {
    std::string header;
    put32(header, localHeaderSignature);
    put16(header, entry.zip64 ? versionZip64 : versionDeflate);
    put16(header, 0); // flags
    put16(header, deflated);
    put16(header, m_dosTime);
    put16(header, m_dosDate);
    put32(header, entry.crc);
    put32(header, entry.zip64 ? sizeInZip64 : std::uint32_t(entry.compressedSize));
    put32(header, entry.zip64 ? sizeInZip64 : std::uint32_t(entry.uncompressedSize));
    put16(header, std::uint16_t(entry.name.size()));
    // The extra field's 20 bytes are a tag and a length of two bytes each and two sizes of eight.
    put16(header, entry.zip64 ? 20 : 0);
    header.append(entry.name);
    if (entry.zip64) {
        put16(header, 0x0001);
        put16(header, 16);
        // The uncompressed size comes first here, the reverse of the 32-bit fields above.
        put64(header, entry.uncompressedSize);
        put64(header, entry.compressedSize);
    }
    return header;
}

void ZipWriter::appendRaw(std::string_view bytes) {
    m_file.append(bytes);
}

void ZipWriter::checkFits(std::uint64_t value) const {
    // The limit itself is refused too, as it would read as the ZIP64 mark.
    if (value >= sizeInZip64)
        throw ExportError(QStringLiteral("Cannot write file \"%1\". The workbook grew beyond 4 GB.")
                              .arg(m_file.fileName())
                              .toStdString());
}

void ZipWriter::addEntry(std::string_view name, std::string_view content) {
    const DeflatedPiece piece = deflateWhole(content);
    Entry entry{std::string(name), m_file.size(), piece.bytes.size(), piece.size, piece.crc, false};
    // Checked before anything is appended, so a refused entry leaves no bytes in the file.
    checkFits(entry.compressedSize);
    checkFits(entry.uncompressedSize);
    m_file.append(localHeader(entry));
    m_file.append(piece.bytes);
    m_entries.push_back(std::move(entry));
}

void ZipWriter::beginEntry(std::string_view name, bool zip64) {
    Entry entry{std::string(name), m_file.size(), 0, 0, 0, zip64};
    m_file.append(localHeader(entry));
    // Taken after the header, so that the header does not count as compressed data.
    m_openEntryStart = m_file.size();
    m_entries.push_back(std::move(entry));
}

void ZipWriter::endEntry(std::uint32_t crc, std::uint64_t uncompressedSize) {
    Entry &entry = m_entries.back();
    entry.crc = crc;
    entry.uncompressedSize = uncompressedSize;
    // Whatever was appended to the file since beginEntry counts as this entry's data.
    entry.compressedSize = m_file.size() - m_openEntryStart;
    // An entry begun without ZIP64 has no room in its header for larger sizes, so it can only fail
    // here.
    if (!entry.zip64) {
        checkFits(entry.uncompressedSize);
        checkFits(entry.compressedSize);
    }
    m_file.overwrite(entry.offset, localHeader(entry));
}

void ZipWriter::finish() {
    const std::uint64_t directoryStart = m_file.size();
    std::string directory;
    bool anyZip64 = false;
    for (const Entry &entry : m_entries) {
        // The extra field holds the sizes of a ZIP64 entry and an offset beyond 4 GB, in that
        // order, each in place of a field of all ones.
        const bool farOffset = entry.offset >= sizeInZip64;
        // A small entry that starts beyond 4 GB needs an extra field for its offset alone, 4 + 8 =
        // 12 bytes; with ZIP64 sizes as well it is 28.
        const bool zip64 = entry.zip64 || farOffset;
        anyZip64 = anyZip64 || zip64;
        const std::uint16_t version = zip64 ? versionZip64 : versionDeflate;
        put32(directory, centralHeaderSignature);
        put16(directory, std::uint16_t((3 << 8) | version)); // made on Unix
        put16(directory, version);
        put16(directory, 0);
        put16(directory, deflated);
        put16(directory, m_dosTime);
        put16(directory, m_dosDate);
        put32(directory, entry.crc);
        put32(directory, entry.zip64 ? sizeInZip64 : std::uint32_t(entry.compressedSize));
        put32(directory, entry.zip64 ? sizeInZip64 : std::uint32_t(entry.uncompressedSize));
        put16(directory, std::uint16_t(entry.name.size()));
        put16(directory,
              std::uint16_t(zip64 ? 4 + (entry.zip64 ? 16 : 0) + (farOffset ? 8 : 0) : 0));
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        // The upper half holds the Unix mode: a regular file, readable by all and writable by its
        // owner.
        put32(directory, 0100644u << 16);
        put32(directory, farOffset ? sizeInZip64 : std::uint32_t(entry.offset));
        directory.append(entry.name);
        if (zip64) {
            put16(directory, 0x0001);
            put16(directory, std::uint16_t((entry.zip64 ? 16 : 0) + (farOffset ? 8 : 0)));
            if (entry.zip64) {
                put64(directory, entry.uncompressedSize);
                put64(directory, entry.compressedSize);
            }
            if (farOffset)
                put64(directory, entry.offset);
        }
    }
    m_file.append(directory);
    const std::uint64_t directorySize = directory.size();
    // One ZIP64 entry is enough to call for the larger end records, even if the directory itself
    // lies within 4 GB.
    const bool zip64End = anyZip64 || directoryStart >= sizeInZip64 || directorySize >= sizeInZip64;
    std::string end;
    if (zip64End) {
        const std::uint64_t zip64EndStart = m_file.size();
        put32(end, zip64EndSignature);
        // The record's length without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        put64(end, 44);
        put16(end, (3 << 8) | versionZip64);
        put16(end, versionZip64);
        put32(end, 0);
        put32(end, 0);
        put64(end, m_entries.size());
        put64(end, m_entries.size());
        put64(end, directorySize);
        put64(end, directoryStart);
        // The locator stands right before the classic end record and leads a reader back to the
        // ZIP64 one.
        put32(end, zip64LocatorSignature);
        put32(end, 0);
        put64(end, zip64EndStart);
        put32(end, 1);
    }
    put32(end, endSignature);
    put16(end, 0);
    put16(end, 0);
    put16(end, std::uint16_t(m_entries.size()));
    put16(end, std::uint16_t(m_entries.size()));
    // Both fields are given up together, even if one would fit, and the real values stand in the
    // ZIP64 record.
    put32(end, zip64End ? sizeInZip64 : std::uint32_t(directorySize));
    put32(end, zip64End ? sizeInZip64 : std::uint32_t(directoryStart));
    put16(end, 0);
    m_file.append(end);
}

} // namespace toolkit::grid
