#pragma once

#include "SliceDeflater.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::grid {

class OutputFile;

// The parts of the zip format a workbook needs: deflated entries written one after another
// into an OutputFile, then the central directory. An entry is either handed over whole or
// streamed piece by piece (its local header is completed once its size is known). A streamed
// entry that may pass 4 GB must say so when it begins: it then carries the ZIP64 extensions,
// which not every reader takes (LibreOffice 7.4 refuses them), so they are kept for the entries
// that need them. Sizes beyond 4 GB without them throw ExportError.
class ZipWriter {
public:
    explicit ZipWriter(OutputFile &file);

    void addEntry(std::string_view name, std::string_view content);

    void beginEntry(std::string_view name, bool zip64);
    // Deflated bytes of the open entry; the stream's last block must come with them.
    void appendToEntry(std::string_view deflated) { appendRaw(deflated); }
    void endEntry(std::uint32_t crc, std::uint64_t uncompressedSize);

    // Writes the central directory; the file is then complete.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint64_t offset = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t uncompressedSize = 0;
        std::uint32_t crc = 0;
        bool zip64 = false;
    };

    std::string localHeader(const Entry &entry) const;
    void appendRaw(std::string_view bytes);
    void checkFits(std::uint64_t value) const;

    OutputFile &m_file;
    std::uint16_t m_dosTime = 0;
    std::uint16_t m_dosDate = 0;
    std::vector<Entry> m_entries;
    std::uint64_t m_openEntryStart = 0; // where the open entry's data begins
};

} // namespace toolkit::grid
