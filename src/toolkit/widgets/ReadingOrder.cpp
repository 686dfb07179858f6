/*
 * Walks a form's layouts depth first, the two collect() overloads calling each other for widgets
 * and layouts, and links the stops found into the Tab chain.
 */
#include "ReadingOrder.h"

#include <QLayout>
#include <QWidget>

namespace toolkit {

namespace {

bool isTabStop(const QWidget *widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

void collect(const QLayout *layout, QList<QWidget *> &stops);

void collect(QWidget *widget, QList<QWidget *> &stops) {
    // A separate window keeps a focus chain of its own.
    if (widget->isWindow())
        return;
    // Tested before the layout, so the inner parts of a focusable compound control add no stops.
    if (isTabStop(widget)) {
        stops.append(widget);
        return;
    }
    if (widget->layout() != nullptr)
        collect(widget->layout(), stops);
}

void collect(const QLayout *layout, QList<QWidget *> &stops) {
    // Spacers are neither widget nor layout and fall through.
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (QWidget *widget = item->widget())
            collect(widget, stops);
        else if (const QLayout *nested = item->layout())
            collect(nested, stops);
    }
}

} // namespace

QList<QWidget *> tabStopsInReadingOrder(QWidget *form) {
    QList<QWidget *> stops;
    if (form->layout() != nullptr)
        collect(form->layout(), stops);
    return stops;
}

void setTabOrderToReadingOrder(QWidget *form) {
    const QList<QWidget *> stops = tabStopsInReadingOrder(form);
    // Front to back: A, B, C gives (A, B), then (B, C).
    for (qsizetype index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
}

} // namespace toolkit
