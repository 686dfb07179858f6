/*
 * Cuts cell text to a pixel width line by line: a line that fits is returned unchanged, a longer
 * one is elided or replaced whole by hashes, as the mark chosen from the column's type says.
 */
#include "FittedText.h"

#include <QStringList>

namespace toolkit::grid {

namespace {

QString fittedLine(const QString &line, const QFontMetrics &metrics, int width, CutMark mark) {
    // Most cells fit: measuring is cheaper than eliding, which lays the text out again.
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    if (mark == CutMark::Ellipsis)
        return metrics.elidedText(line, Qt::ElideRight, width);
    const int hash = metrics.horizontalAdvance(QLatin1Char('#'));
    // Only whole marks: 50 pixels at 8 each give 6. A negative width gives none, and a mark of no
    // width is kept out of the division.
    return QString(hash > 0 ? qMax(0, width / hash) : 0, QLatin1Char('#'));
}

} // namespace

CutMark cutMarkFor(ColumnType type) {
    return isNumeric(type) || type == ColumnType::Date || type == ColumnType::Timestamp
               ? CutMark::Hashes
               : CutMark::Ellipsis;
}

QString fittedText(const QString &text, const QFontMetrics &metrics, int width, CutMark mark) {
    if (!text.contains(QLatin1Char('\n')))
        return fittedLine(text, metrics, width, mark);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = fittedLine(line, metrics, width, mark);
    return lines.join(QLatin1Char('\n'));
}

} // namespace toolkit::grid
