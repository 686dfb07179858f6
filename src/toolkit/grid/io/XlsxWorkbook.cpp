/*
 * Puts the package of a one-sheet workbook together in a zip file. The constructor writes the
 * small fixed parts, which refer to one another and to the two large parts by name. Each large
 * part then goes through beginPart, appendPiece for its slices in order, and endPart, with the
 * running CRC and size kept in between. One part has to be ended before the next begins, and
 * commit comes last.
 */
#include "XlsxWorkbook.h"

#include "SheetXml.h"

namespace toolkit::grid {

namespace {

constexpr std::string_view xmlDeclaration
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Declares the worksheet and the shared strings before they are written, so both have to follow
// under exactly these names. Part names start with a slash here, unlike the names of the zip
// entries.
constexpr std::string_view contentTypes
    = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "</Types>";

// The entry point for a reader: it leads from the package to the workbook part.
constexpr std::string_view packageRelationships
    = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/>"
      "</Relationships>";

// The sheet's r:id is looked up in workbookRelationships, so the two must name the same id.
constexpr std::string_view workbook
    = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<bookViews><workbookView/></bookViews>"
      "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
      "</workbook>";

// Targets are relative to the folder of the workbook part, xl.
constexpr std::string_view workbookRelationships
    = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId3\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "</Relationships>";

std::string withDeclaration(std::string_view xml) {
    std::string part(xmlDeclaration);
    part.append(xml);
    return part;
}

} // namespace

// The zip writer works on m_file, which therefore has to be declared, and so built, before m_zip.
XlsxWorkbook::XlsxWorkbook(const QString &fileName)
    : m_file(fileName)
    , m_zip(m_file) {
    m_zip.addEntry("[Content_Types].xml", withDeclaration(contentTypes));
    m_zip.addEntry("_rels/.rels", withDeclaration(packageRelationships));
    m_zip.addEntry("xl/workbook.xml", withDeclaration(workbook));
    m_zip.addEntry("xl/_rels/workbook.xml.rels", withDeclaration(workbookRelationships));
    m_zip.addEntry("xl/styles.xml", xlsx::styleSheet());
}

void XlsxWorkbook::beginPart(std::string_view name, std::uint64_t largestSize) {
    // Deflate may grow what it cannot shrink by a few bytes a block, and each slice ends in a
    // flush marker: a margin of a hundredth covers both.
    m_zip.beginEntry(name, largestSize + largestSize / 100 + 4096 >= 0xFFFFFFFFu);
    m_partCrc = 0;
    m_partSize = 0;
}

void XlsxWorkbook::appendPiece(const DeflatedPiece &piece) {
    m_zip.appendToEntry(piece.bytes);
    // Joining CRCs depends on the order and on the length before deflating, hence piece.size and
    // not the length of its bytes. The start values of 0 are those of empty data.
    m_partCrc = combineCrc(m_partCrc, piece.crc, piece.size);
    m_partSize += piece.size;
}

void XlsxWorkbook::endPart() {
    // Closes the deflate stream the pieces leave open. It holds no data, so CRC and size stay as
    // they are.
    m_zip.appendToEntry(SliceDeflater::finalBlock);
    m_zip.endEntry(m_partCrc, m_partSize);
}

void XlsxWorkbook::commit() {
    // The central directory has to be in the file before it takes the target's place.
    m_zip.finish();
    m_file.commit();
}

} // namespace toolkit::grid
