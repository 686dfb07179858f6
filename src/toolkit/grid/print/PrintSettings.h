#pragma once

#include "PrintOptions.h"

#include <QString>

namespace toolkit::grid {

// The print choices a user made for each analysis (orientation, paper, fit to width, page
// totals, the smallest text), kept between runs in "jyr/print.conf" of the user's
// configuration folder, beside jyr.conf, one section per analysis. The program writes this
// file itself; jyr.conf stays the user's to edit. A value that cannot be read leaves the
// default.
class PrintSettings {
public:
    explicit PrintSettings(QString file = defaultFile());
    static QString defaultFile();

    // `defaults` with what was kept under `key`.
    PrintOptions load(const QString &key, PrintOptions defaults) const;
    void save(const QString &key, const PrintOptions &options) const;

private:
    QString m_file;
};

} // namespace toolkit::grid
