/*
 * Formats the row count and the whole seconds of a search; 3999 ms shows as 3.
 */
#include "SearchProgressText.h"

#include <QLocale>

namespace reports {

QString searchProgressText(std::size_t rows, std::chrono::milliseconds elapsed) {
    return QStringLiteral("%1 randuri primite, %2 s")
        .arg(QLocale().toString(static_cast<qulonglong>(rows)))
        .arg(elapsed.count() / 1000);
}

} // namespace reports
