/*
 * Pairs one override cursor pushed by the constructor with one popped by the destructor; m_active
 * records whether a QApplication existed, so that both agree.
 */
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace reports {

WaitCursor::WaitCursor(bool processEvents)
    : m_active(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr) {
    if (!m_active)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (processEvents)
        QCoreApplication::processEvents();
}

WaitCursor::~WaitCursor() {
    if (m_active)
        QApplication::restoreOverrideCursor();
}

} // namespace reports
