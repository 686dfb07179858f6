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
    const QRect area = anchor.screen()->availableGeometry();
    const QRect beside = anchor.frameGeometry();
    // The frame the window manager puts round a window, as it did round the analysis window.
    const QSize frame = (beside.size() - anchor.size()).expandedTo(QSize(0, 0));
    QSize size = wanted.boundedTo(area.size() - frame);
    const int right = area.right() - beside.right() - frame.width();
    const int left = beside.left() - area.left() - frame.width();
    // Beside the analysis window, narrower than wanted if need be (down to half of it): both
    // stay in sight. Else over the analysis window's right side.
    const int narrowest = std::max(wanted.width() / 2, window.minimumSizeHint().width());
    int x = area.right() + 1 - size.width() - frame.width();
    if (right >= size.width() || (right >= left && right >= narrowest)) {
        size.setWidth(std::min(size.width(), right));
        x = beside.right() + 1;
    } else if (left >= narrowest) {
        size.setWidth(std::min(size.width(), left));
        x = beside.left() - size.width() - frame.width();
    }
    window.resize(size);
    const int y
        = std::clamp(beside.top(), area.top(),
                     std::max(area.top(), area.bottom() + 1 - size.height() - frame.height()));
    window.move(std::max(area.left(), x), y);
}

void closeOnEscapeAndCtrlW(QWidget &window) {
    window.installEventFilter(new EscapeCloses(window));
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &window);
    close->setObjectName(QStringLiteral("closeShortcut"));
    QObject::connect(close, &QShortcut::activated, &window, &QWidget::close);
}

} // namespace reports
