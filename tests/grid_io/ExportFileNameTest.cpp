/*
 * Runs typed file names through withExportExtension and compares each result with the full name
 * expected after the export's own extension is put on.
 */
#include <grid/io/ExportFileName.h>

#include <gtest/gtest.h>

namespace {

TEST(ExportFileName, TheVariantsExtensionReplacesAnyOther) {
    struct Case {
        const char *typed;
        const char *extension;
        const char *written;
    };
    // Just the last extension goes: "raport.final.txt" becomes "raport.final.csv". A dot in a
    // folder name or at the start of a file name begins no extension, so "dir.x/a" and ".ascuns"
    // only gain ".csv".
    const Case cases[] = {
        {"a.txt", "csv", "a.csv"},
        {"a", "csv", "a.csv"},
        {"a.csv", "csv", "a.csv"},
        {"a.CSV", "csv", "a.csv"},
        {"a.xlsx", "csv", "a.csv"},
        {"a.csv", "xlsx", "a.xlsx"},
        {"raport.final.txt", "csv", "raport.final.csv"},
        {"a.", "csv", "a.csv"},
        {"dir.x/a", "csv", "dir.x/a.csv"},
        {"/home/u/Documents/dir.x/a", "xlsx", "/home/u/Documents/dir.x/a.xlsx"},
        {"/home/u/Documents/Fisa.txt", "csv", "/home/u/Documents/Fisa.csv"},
        {".ascuns", "csv", ".ascuns.csv"},
        {"dir/.ascuns", "csv", "dir/.ascuns.csv"},
        {"d\u0103ri/\u0219.txt", "csv", "d\u0103ri/\u0219.csv"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(toolkit::grid::withExportExtension(QString::fromUtf8(test.typed),
                                                     QString::fromLatin1(test.extension)),
                  QString::fromUtf8(test.written))
            << test.typed;
}

} // namespace
