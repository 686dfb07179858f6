#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace toolkit::db {
class Connection;
}

namespace reports {

// The stored bytes of the saved layout named `name` of the grid layout key `gridLayoutKey`, as
// the grid layout dialog lists it (names compared exactly); nullopt when the key has no layout
// of that name. When several rows share the name, an active one (not discontinued) is taken
// before an inactive one, then the one created last. A row without stored bytes gives an
// empty array, which restores nothing. Throws LayoutError, before the bytes are fetched, for a
// layout larger than a layout may be.
std::optional<QByteArray> savedGridLayout(toolkit::db::Connection &connection,
                                          const QString &gridLayoutKey, const QString &name);

} // namespace reports
