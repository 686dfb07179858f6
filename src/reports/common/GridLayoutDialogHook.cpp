/*
 * Keeps the registered layout dialog in one process-wide function object, which callers set, test
 * and invoke.
 */
#include "GridLayoutDialogHook.h"

#include <stdexcept>
#include <utility>

namespace reports {

namespace {

// A function-local static is built on first use, so registration does not depend on static
// initialisation order.
GridLayoutDialog &registered() {
    static GridLayoutDialog dialog;
    return dialog;
}

} // namespace

void setGridLayoutDialog(GridLayoutDialog dialog) {
    registered() = std::move(dialog);
}

bool hasGridLayoutDialog() {
    return static_cast<bool>(registered());
}

void showGridLayoutDialog(toolkit::grid::GridTableView &view, const QString &gridLayoutKey) {
    if (!registered())
        throw std::logic_error("the grid layout dialog has not been created");
    registered()(view, gridLayoutKey);
}

} // namespace reports
