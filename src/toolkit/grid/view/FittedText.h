#pragma once

#include <dataset/ColumnType.h>

#include <QFontMetrics>
#include <QString>

namespace toolkit::grid {

// How a value that is wider than its cell is cut.
enum class CutMark {
    // Text loses its end to an ellipsis: what is left still reads as the start of the text.
    Ellipsis,
    // A number, a date or a summary shows as "###" across the cell, as a spreadsheet shows
    // it: any part of its digits would read as another value ("4354.29707374041" as
    // ".29707374041" or as "4354.2…"), and the marks say "widen the column".
    Hashes,
};

// Hashes for numbers, dates and timestamps, an ellipsis for the rest.
CutMark cutMarkFor(ColumnType type);

// `text` as it fits in `width` pixels written with `metrics`: itself when it fits, else cut
// by `mark`. Each line of a text of several lines is fitted on its own.
QString fittedText(const QString &text, const QFontMetrics &metrics, int width, CutMark mark);

} // namespace toolkit::grid
