#include "ChildWindow.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace reports {

namespace {

// Esc reaches the window only when none of its controls took it (a filter cell being cleared,
// an incremental search ended): then it closes the window.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget &window)
        : QObject(&window)
        , m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == &m_window && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            m_window.close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
};

} // namespace

void placeBeside(QWidget &window, const QWidget &anchor, const QSize &wanted) {
    const QScreen *screen = anchor.screen();
    const QRect area = screen->availableGeometry();
    const QRect beside = anchor.frameGeometry();
    // The frame the window manager puts round a window, as it did round the analysis window.
    const QSize frame = (beside.size() - anchor.size()).expandedTo(QSize(0, 0));
    const QSize size = wanted.boundedTo(area.size() - frame);
    window.resize(size);
    const QSize whole = size + frame;
    int x = area.right() + 1 - whole.width();
    if (beside.right() + whole.width() <= area.right())
        x = beside.right() + 1;
    else if (beside.left() - whole.width() >= area.left())
        x = beside.left() - whole.width();
    const int y = std::clamp(beside.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - whole.height()));
    window.move(std::max(area.left(), x), y);
}

void closeOnEscapeAndCtrlW(QWidget &window) {
    window.installEventFilter(new EscapeCloses(window));
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &window);
    close->setObjectName(QStringLiteral("closeShortcut"));
    QObject::connect(close, &QShortcut::activated, &window, &QWidget::close);
}

} // namespace reports
