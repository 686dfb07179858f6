#include "WaitCursor.h"

#include "SearchWorker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace reports {

WaitCursor::WaitCursor(bool processEvents) {
    // Only the desktop's application shows a cursor; the command line's graphical application
    // (for fonts, without a display) has none to show. Named, so that this layer needs no widgets.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || !application->inherits("QApplication"))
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
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (processEvents)
        QCoreApplication::processEvents();
}

void WaitCursor::hide() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace reports
