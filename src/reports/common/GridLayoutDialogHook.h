#pragma once

#include <QString>

#include <functional>

namespace toolkit::grid {
class GridTableView;
}

namespace reports {

// The one grid layout dialog of the run, as the analysis windows reach it: their layout button
// hands over the grid view and the grid layout key, the dialog lists, saves and restores the
// layouts stored under that key. The dialog registers itself here when it is created, so that
// the windows do not depend on its unit.
using GridLayoutDialog
    = std::function<void(toolkit::grid::GridTableView &view, const QString &gridLayoutKey)>;

// Replaces the dialog; an empty function removes it.
void setGridLayoutDialog(GridLayoutDialog dialog);
bool hasGridLayoutDialog();
// Shows the dialog for `view` and `gridLayoutKey`; throws std::logic_error when none is set.
void showGridLayoutDialog(toolkit::grid::GridTableView &view, const QString &gridLayoutKey);

} // namespace reports
