/*
 * Gives painted widgets an accessible interface that asks them for their text:
 * installGridAccessibility() registers gridParts(), which Qt calls with a class name and an object
 * when it needs an interface.
 */
#include "GridAccessibility.h"

#include "GridFooter.h"
#include "GroupByBox.h"

#include <QAccessibleWidget>

#include <functional>
#include <mutex>

namespace toolkit::grid {

namespace {

// A painted widget whose text the screen reader reads from `content`.
class PaintedTextAccessible : public QAccessibleWidget {
public:
    PaintedTextAccessible(QWidget *widget, std::function<QString()> content)
        : QAccessibleWidget(widget, QAccessible::StaticText)
        , m_content(std::move(content)) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Value:
        case QAccessible::Description:
            return m_content();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

private:
    // Called at each question, so the reader gets the text of that moment, not of the interface's
    // creation.
    std::function<QString()> m_content;
};

QAccessibleInterface *gridParts(const QString &className, QObject *object) {
    // The match on the full name, namespace included, is what the static_cast relies on; a renamed
    // class needs its new name here.
    if (className == QLatin1String("toolkit::grid::GridFooter")) {
        auto *footer = static_cast<GridFooter *>(object);
        return new PaintedTextAccessible(footer, [footer] { return footer->summariesText(); });
    }
    if (className == QLatin1String("toolkit::grid::GroupByBox")) {
        auto *box = static_cast<GroupByBox *>(object);
        return new PaintedTextAccessible(box, [box] { return box->groupingText(); });
    }
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

void installGridAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(gridParts); });
}

} // namespace toolkit::grid
