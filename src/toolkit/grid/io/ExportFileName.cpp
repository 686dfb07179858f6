/*
 * Cuts the extension off the last name component and appends the given one.
 */
#include "ExportFileName.h"

namespace toolkit::grid {

QString withExportExtension(const QString &fileName, QStringView extension) {
    qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
#ifdef Q_OS_WIN
    nameStart = std::max(nameStart, fileName.lastIndexOf(QLatin1Char('\\')) + 1);
#endif
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // In "d/.txt" the dot stands at nameStart, 2, so nothing is cut and the result is
    // "d/.txt.csv".
    const qsizetype stemEnd = dot > nameStart ? dot : fileName.size();
    QString result = fileName.left(stemEnd);
    result += QLatin1Char('.');
    result += extension;
    return result;
}

} // namespace toolkit::grid
