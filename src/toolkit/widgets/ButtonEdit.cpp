/*
 * Puts a drawn three-dot action at the right end of a line edit and reports its click and
 * Ctrl+Enter through one signal.
 */
#include "ButtonEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace toolkit {

namespace {

QIcon ellipsisIcon(const QWidget &widget) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(widget.palette().color(QPalette::Text));
    // The dots start at x = 2, 7 and 12, so the last one ends at 14.5 inside the 16 pixel pixmap.
    for (int dot = 0; dot < 3; ++dot)
        painter.drawEllipse(QRectF(2.0 + dot * 5.0, 10.0, 2.5, 2.5));
    return QIcon(pixmap);
}

} // namespace

ButtonEdit::ButtonEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(addAction(ellipsisIcon(*this), TrailingPosition)) {
    m_button->setObjectName(QStringLiteral("ellipsisButton"));
    m_button->setToolTip(QStringLiteral("..."));
    connect(m_button, &QAction::triggered, this, &ButtonEdit::buttonClicked);
}

// Returning before the base class keeps Ctrl+Enter from also emitting returnPressed; a plain Enter
// still does.
void ButtonEdit::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier)) {
        emit buttonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit
