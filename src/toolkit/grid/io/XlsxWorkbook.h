#pragma once

#include "OutputFile.h"
#include "SliceDeflater.h"
#include "ZipWriter.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace toolkit::grid {

// The package of a workbook of one worksheet, written into a temporary file beside the target
// that commit() renames over it; until then the target is untouched, and a workbook that is
// dropped uncommitted leaves nothing behind. The fixed parts are written at once; the
// worksheet and the shared strings table (which the rows fill, so it comes last) come as
// deflated slices in order (see SliceDeflater).
class XlsxWorkbook {
public:
    // Throws ExportError.
    explicit XlsxWorkbook(const QString &fileName);

    static constexpr std::string_view sheetPart = "xl/worksheets/sheet1.xml";
    static constexpr std::string_view sharedStringsPart = "xl/sharedStrings.xml";

    // `largestSize` bounds the part's XML: beyond 4 GB it takes the ZIP64 extensions.
    void beginPart(std::string_view name, std::uint64_t largestSize);
    void appendPiece(const DeflatedPiece &piece);
    void endPart();

    // Writes the central directory and puts the workbook in place of the target. Throws
    // ExportError.
    void commit();
    void cancel() { m_file.cancel(); }

private:
    OutputFile m_file;
    ZipWriter m_zip;
    std::uint32_t m_partCrc = 0;
    std::uint64_t m_partSize = 0;
};

} // namespace toolkit::grid
