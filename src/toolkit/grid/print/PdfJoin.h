#pragma once

#include <QByteArray>

#include <vector>

namespace toolkit::grid {

class OutputFile;

// Writes into `out` one PDF whose pages are those of `documents` in their order: the objects
// of each document renumbered after those of the one before, each document's page tree put
// under a new root, the first document's information and catalog kept. It reads what
// QPdfWriter writes (a cross-reference table, dictionaries as plain text, one page tree per
// document) and throws ExportError on anything else.
void joinPdfDocuments(const std::vector<QByteArray> &documents, OutputFile &out);

} // namespace toolkit::grid
