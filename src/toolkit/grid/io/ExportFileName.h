#pragma once

#include <QString>
#include <QStringView>

namespace toolkit::grid {

// The file name a grid export writes: `fileName` with `extension` (without the dot) in place
// of the extension of its last component, or appended when it has none ("a.txt" and "a" give
// "a.csv"; "dir.x/a" gives "dir.x/a.csv"). A leading dot names a hidden file, not an
// extension. Folder separators stay as they are.
QString withExportExtension(const QString &fileName, QStringView extension);

} // namespace toolkit::grid
