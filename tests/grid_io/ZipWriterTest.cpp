/*
 * Writes an archive twice, with the streamed entry's ZIP64 flag off and then on, and lets the
 * unzip program test and extract it. One entry goes in whole; the other is appended piece by piece
 * between beginEntry and endEntry, while the loop gathers its CRC and size. The archive is
 * finished and the file committed before unzip opens it.
 */
#include "ExportFiles.h"

#include <grid/io/OutputFile.h>
#include <grid/io/SliceDeflater.h>
#include <grid/io/ZipWriter.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace grid_io_testing;
using toolkit::grid::combineCrc;
using toolkit::grid::DeflatedPiece;
using toolkit::grid::OutputFile;
using toolkit::grid::SliceDeflater;
using toolkit::grid::ZipWriter;

// Runs unzip from the search path for at most 60 seconds; only standard output comes back, so
// error messages are not in the result.
QByteArray unzip(const QStringList &arguments, int &exitCode) {
    QProcess process;
    process.start("unzip", arguments);
    process.waitForFinished(60000);
    exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

// An entry handed over whole and one streamed in slices deflated apart, with and without the
// ZIP64 extensions: unzip checks every CRC and gives back the very bytes.
TEST(ZipWriter, WholeAndSlicedEntriesReadBackWithAndWithoutZip64) {
    std::string slices[3];
    for (int index = 0; index < 3; ++index)
        for (int line = 0; line < 20000; ++line)
            slices[index] += "<row r=\"" + std::to_string(index * 20000 + line) + "\"/>";
    slices[1].clear(); // an empty slice joins as well
    QTemporaryDir directory;
    for (const bool large : {false, true}) {
        const QString name = directory.filePath(large ? "large.zip" : "plain.zip");
        {
            OutputFile file(name);
            ZipWriter zip(file);
            zip.addEntry("a/whole.xml", "<whole>ăîș</whole>");
            zip.beginEntry("b/sliced.xml", large);
            SliceDeflater deflater;
            std::uint32_t crc = 0;
            std::uint64_t size = 0;
            for (const std::string &slice : slices) {
                DeflatedPiece piece;
                deflater.deflate(slice, piece);
                zip.appendToEntry(piece.bytes);
                // Joining two CRCs takes the length of the second part; 0, the CRC of no bytes, is
                // the right start.
                crc = combineCrc(crc, piece.crc, piece.size);
                size += piece.size;
            }
            // The deflate stream ends only with a block marked final. It carries no data, so
            // neither crc nor size changes.
            zip.appendToEntry(SliceDeflater::finalBlock);
            zip.endEntry(crc, size);
            zip.finish();
            file.commit();
        }
        int exitCode = -1;
        const QByteArray listing = unzip({"-tq", name}, exitCode);
        EXPECT_EQ(exitCode, 0) << large << listing.toStdString();
        EXPECT_EQ(unzip({"-p", name, "a/whole.xml"}, exitCode).toStdString(), "<whole>ăîș</whole>");
        EXPECT_EQ(unzip({"-p", name, "b/sliced.xml"}, exitCode).toStdString(),
                  slices[0] + slices[1] + slices[2])
            << large;
    }
}

} // namespace
