/*
 * Lays a push button's caption out on two lines through an event filter that replaces the button's
 * painting and sets its size limits. wrapped() picks the break, and both fit() and paint() use it,
 * so the reserved room matches what is drawn. The size follows font and style changes but not a
 * later setText(), so the caption is to be set before the filter is installed.
 */
#include "TwoLineCaption.h"

#include <QEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace toolkit {

namespace {

class TwoLineCaption : public QObject {
public:
    explicit TwoLineCaption(QPushButton *button)
        : QObject(button)
        , m_button(button) {
        button->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_button)
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            paint();
            // Consumes the event, or the button would paint its one-line caption over this one.
            return true;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fit();
            break;
        default:
            break;
        }
        // Font and style changes still go on to the button itself.
        return false;
    }

private:
    static constexpr int padding = 8;

    // The two lines of the caption with the narrower of the longest line.
    QString wrapped() const {
        // Tries each blank and keeps the break whose wider line is narrowest. With every character
        // 1 wide, "a bb cccc" is 9 whole, max(1, 7) = 7 at the first blank and max(4, 4) = 4 at
        // the second, giving "a bb" over "cccc". A caption without blanks stays on one line.
        const QString text = m_button->text();
        const QFontMetrics metrics = m_button->fontMetrics();
        QString best = text;
        int narrowest = metrics.horizontalAdvance(text);
        for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0;
             blank = text.indexOf(QLatin1Char(' '), blank + 1)) {
            const int width = qMax(metrics.horizontalAdvance(text.left(blank)),
                                   metrics.horizontalAdvance(text.mid(blank + 1)));
            if (width < narrowest) {
                narrowest = width;
                best = text.left(blank) + QLatin1Char('\n') + text.mid(blank + 1);
            }
        }
        return best;
    }

    void fit() {
        const QSize text = m_button->fontMetrics().size(0, wrapped());
        m_button->setMinimumHeight(text.height() + padding);
        // A text 60 wide allows a button from 76 to 84.
        m_button->setMaximumWidth(text.width() + 3 * padding);
        m_button->setMinimumWidth(text.width() + 2 * padding);
    }

    void paint() {
        QStylePainter painter(m_button);
        QStyleOptionButton option;
        option.initFrom(m_button);
        option.features = QStyleOptionButton::None;
        if (m_button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        option.state |= m_button->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        // Draws the frame alone; the option carries no text, which is drawn separately below.
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        painter.setPen(option.palette.color(QPalette::ButtonText));
        painter.drawText(m_button->rect(), Qt::AlignCenter, wrapped());
    }

    QPushButton *m_button;
};

} // namespace

void wrapCaptionOnTwoLines(QPushButton *button) {
    new TwoLineCaption(button); // a child of the button, which deletes it
}

} // namespace toolkit
