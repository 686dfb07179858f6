#pragma once

#include <QString>

namespace toolkit::grid {

// Puts the finished temporary file `temporary` in place of `target` in one rename, with the
// permissions a newly created file gets (the target's own when it existed), since temporary
// files start readable by their owner alone. Returns the reason on failure, empty on success.
QString replaceFile(const QString &temporary, const QString &target);

} // namespace toolkit::grid
