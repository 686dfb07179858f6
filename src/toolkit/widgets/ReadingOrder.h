#pragma once

#include <QList>

class QWidget;

namespace toolkit {

// The controls of `form` that the Tab key visits, in reading order: the order of its layouts,
// rows left to right and columns top to bottom, a nested layout where it stands. A control that
// takes the Tab focus is one stop; a container without focus of its own (a group box, a grid)
// is entered, so a grid is the stop of its rows. A container must not hand its focus to a proxy
// (QWidget::setFocusProxy): Qt's Tab would then stop at it once more where it stands in the
// focus chain.
QList<QWidget *> tabStopsInReadingOrder(QWidget *form);

// Chains the Tab key through the stops of `form` in reading order; Tab after the last comes
// back to the first, as after any other.
void setTabOrderToReadingOrder(QWidget *form);

} // namespace toolkit
