#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace toolkit::grid {

class OutputFile;

// What a PDF's document properties say.
struct PdfInfo {
    QString title;
    QString author;
    QString creator;
};

// Writes into `out` one PDF whose pages are those of `documents` in their order: the objects
// of each document renumbered after those of the one before, each document's page tree put
// under a new root, the first document's catalog kept and `info` as its properties. It reads
// what QPdfWriter writes (a cross-reference table, dictionaries as plain text, one page tree
// per document) and throws ExportError on anything else.
void joinPdfDocuments(const std::vector<QByteArray> &documents, OutputFile &out,
                      const PdfInfo &info);

} // namespace toolkit::grid
