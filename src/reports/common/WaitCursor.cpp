/*
 * Puts the hourglass up on construction and takes it down in the destructor by the same route:
 * directly on the application's thread, through SearchWorker on another. m_where records the route
 * only once it took effect, so a refused request is not undone.
 */
#include "WaitCursor.h"

#include "SearchWorker.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

namespace reports {

WaitCursor::WaitCursor(bool processEvents) {
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    if (QThread::currentThread() == application->thread()) {
        m_where = Where::Here;
        show(processEvents);
    } else if (SearchWorker::hourglassOnUserInterfaceThread(true, processEvents)) {
        m_where = Where::ThroughSearch;
    }
}

WaitCursor::~WaitCursor() {
    if (m_where == Where::Here)
        hide();
    else if (m_where == Where::ThroughSearch)
        SearchWorker::hourglassOnUserInterfaceThread(false);
}

void WaitCursor::show(bool processEvents) {
    // Qt stacks override cursors, so each one set here needs its own restore in hide().
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (processEvents)
        QCoreApplication::processEvents();
}

void WaitCursor::hide() {
    QApplication::restoreOverrideCursor();
}

} // namespace reports
