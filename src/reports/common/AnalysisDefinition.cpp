/*
 * Finds an analysis's export button by name and reads query texts as lists of lines.
 */
#include "AnalysisDefinition.h"

#include <QFile>

#include <stdexcept>

namespace reports {

const ExportButton *AnalysisDefinition::exportButton(const QString &button) const {
    for (const ExportButton &candidate : exports) {
        if (candidate.button == button)
            return &candidate;
    }
    return nullptr;
}

QStringList queryText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the query text " + path.toStdString() + " is missing");
    QString text = QString::fromUtf8(file.readAll());
    // One final newline is dropped, so "a\nb\n" gives two lines and not a third, empty one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace reports
