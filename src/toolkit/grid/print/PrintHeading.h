#pragma once

#include <QDateTime>
#include <QString>

namespace toolkit::grid {

// What a printed grid says above its first page's lines and at the foot of every page.
struct PrintHeading {
    QString title;    // the first line, large
    QString subtitle; // under the title, as the period of the rows
    QDateTime printedAt = QDateTime::currentDateTime();
    QString author = {}; // who printed it (the operator), in a PDF's properties
};

} // namespace toolkit::grid
