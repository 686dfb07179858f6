/*
 * Holds an optional date next to the text that stands for it, and moves between the two. Typed
 * text is parsed by takeTypedText when editing finishes or the focus leaves; the calendar and its
 * two buttons go through setDate or clearDate. While the text is marked invalid no date is held,
 * and each path that sets a date or clears it drops the mark first. editValueChanged is emitted
 * when the held date really changes, after the text and the mark are up to date.
 */
#include "DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace toolkit {

namespace {

// A small sheet of a calendar: a coloured top with two rings and a grid of days. Drawn here,
// since the styles offer a drop-down arrow but no calendar.
QIcon calendarIcon(const QPalette &palette) {
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The picture is laid out on a grid of 16 units and scaled to each size, so one unit is
        // 1.5 pixels at size 24.
        const qreal unit = size / 16.0;
        // The half units centre the one-unit pen on whole pixels at size 16: a line at 1.5 covers
        // the pixel from 1 to 2.
        const QRectF sheet(1.5 * unit, 2.5 * unit, 13 * unit, 12 * unit);
        const QColor ink = palette.color(QPalette::Text);
        painter.setPen(QPen(ink, unit));
        painter.setBrush(palette.color(QPalette::Base));
        painter.drawRect(sheet);
        painter.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 3 * unit),
                         palette.color(QPalette::Highlight));
        painter.drawLine(QPointF(5 * unit, 1 * unit), QPointF(5 * unit, 4 * unit));
        painter.drawLine(QPointF(11 * unit, 1 * unit), QPointF(11 * unit, 4 * unit));
        // The last column of days ends at 12.5 units and the last row at 13.3, inside the sheet,
        // whose edges lie at 14.5.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column)
                painter.fillRect(QRectF((3.5 + column * 2.5) * unit, (7.5 + row * 2.2) * unit,
                                        1.5 * unit, 1.4 * unit),
                                 ink);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent) {
    QAction *drop = addAction(calendarIcon(palette()), TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    connect(drop, &QAction::triggered, this, &DateEdit::showPopup);
    // Leaving the edit can reach takeTypedText twice, here and from focusOutEvent; the second run
    // finds the same date and emits nothing.
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::takeTypedText);

    // A pop-up window closes on a click outside it. As a child of the edit it is deleted along
    // with it, and so are the calendar and buttons inside.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(2, 2, 2, 2);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(true);
    layout->addWidget(m_calendar);
    auto *buttons = new QHBoxLayout;
    auto *today = new QPushButton(QStringLiteral("Azi"), m_popup);
    auto *clear = new QPushButton(QStringLiteral("Sterge"), m_popup);
    buttons->addWidget(today);
    buttons->addStretch();
    buttons->addWidget(clear);
    layout->addLayout(buttons);
    // The pop-up is hidden before the date is set, so that whatever listens to editValueChanged
    // runs with it already gone.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        hidePopup();
        setDate(day);
    });
    // Covers choosing a day by Enter or a double click. If both signals arrive for one choice, the
    // second setDate finds the value unchanged.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate day) {
        hidePopup();
        setDate(day);
    });
    connect(today, &QPushButton::clicked, this, [this] {
        hidePopup();
        setDate(QDate::currentDate());
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        hidePopup();
        clearDate();
    });
}

DateEdit::~DateEdit() = default;

QSize DateEdit::minimumSizeHint() const {
    QSize size = QLineEdit::minimumSizeHint();
    // The widest day in the digits of this font, the text margins and the frame, and the
    // trailing button (an icon the height of the edit, with its own margins).
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000"));
    const QMargins margins = textMargins();
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int button = size.height() + 4;
    size.setWidth(qMax(size.width(), text + margins.left() + margins.right() + frame + button + 8));
    return size;
}

// The preferred width must not fall below the minimum worked out above.
QSize DateEdit::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    size.setWidth(qMax(size.width(), minimumSizeHint().width()));
    return size;
}

// Tries three patterns that exclude one another, as they differ in the digits before the first
// separator or have none. The back reference in the first makes both separators match, so
// "17.2/25" fits no pattern. Empty text is a valid answer of no date, with *ok true; callers need
// *ok to tell it from text that failed.
std::optional<QDate> DateEdit::parse(const QString &text, bool *ok, const QDate &today) {
    const QString trimmed = text.trimmed();
    if (ok)
        *ok = true;
    if (trimmed.isEmpty())
        return std::nullopt;
    // Day, month and an optional year of two or four digits, separated alike; the ISO form; or
    // eight digits without separators.
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})([./-])(\\d{1,2})(?:\\2(\\d{2}|\\d{4}))?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    int day = 0, month = 0, year = 0;
    if (const QRegularExpressionMatch match = dayFirst.match(trimmed); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(3).toInt();
        const QString written = match.captured(4);
        // With today in 2025, "17.02" takes 2025, "17.2.24" becomes 2024 and "17.2.1999" stays as
        // written.
        year = written.isEmpty()     ? today.year()
               : written.size() == 2 ? 2000 + written.toInt()
                                     : written.toInt();
    } else if (const QRegularExpressionMatch match = iso.match(trimmed); match.hasMatch()) {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
    } else if (const QRegularExpressionMatch match = digits.match(trimmed); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
    }
    // Text that fits no pattern leaves three zeros, which make no valid date. A fitting pattern
    // can still fail here: "29.02.2023" is refused, "29.02.2024" is taken.
    const QDate date(year, month, day);
    if (year > 0 && date.isValid())
        return date;
    if (ok)
        *ok = false;
    return std::nullopt;
}

void DateEdit::setDate(const std::optional<QDate> &date) {
    // An invalid QDate is treated as no date, so m_date holds a valid day or nothing.
    const std::optional<QDate> value = date && date->isValid() ? date : std::nullopt;
    // An equal value still has its text rewritten: with 05.03.2025 held, a typed "5.3.25" turns
    // into "05.03.2025" without a signal.
    if (value == m_date) {
        // Text that is no day stays for the user to mend; nothing else replaces it.
        if (!m_invalidText)
            showDate();
        return;
    }
    // The mark, the date and the text are settled before the signal, so a listener that asks the
    // edit sees them agree.
    setInvalidText(false);
    m_date = value;
    showDate();
    emit editValueChanged();
}

void DateEdit::clearDate() {
    // Invalid text goes with an empty date, so setDate(nullopt) alone would find no change and
    // leave the bad text standing. Dropping the mark first lets the text be emptied.
    setInvalidText(false);
    setDate(std::nullopt);
    showDate();
}

void DateEdit::showDate() {
    const QString text = m_date ? m_date->toString(QString::fromLatin1(displayFormat)) : QString();
    // Setting equal text again would lose the cursor position and the selection.
    if (this->text() != text)
        setText(text);
}

void DateEdit::setInvalidText(bool invalid) {
    // Setting a style sheet makes Qt style the widget anew, so it is done on a change of state and
    // not on each call.
    if (invalid == m_invalidText)
        return;
    // In a style sheet selector the "::" of a namespaced class is written "--".
    m_invalidText = invalid;
    // Shaded as the filter row shades a condition it cannot read.
    setStyleSheet(invalid ? QStringLiteral("toolkit--DateEdit { background-color: #ffc8c8; }")
                          : QString());
}

void DateEdit::takeTypedText() {
    bool ok = false;
    const std::optional<QDate> typed = parse(text(), &ok);
    if (ok) {
        // Must come before setDate. When "31.02.2025" is replaced by empty text, the date is empty
        // before and after, and setDate alone would return with the shading still on.
        setInvalidText(false);
        setDate(typed);
        return;
    }
    setInvalidText(true);
    // One bad text after another emits nothing more, as the date is already gone.
    if (m_date) {
        m_date.reset();
        emit editValueChanged();
    }
}

// With no date held the calendar starts at today, but that is a mere starting point: the edit
// takes a day once the user clicks or activates one.
void DateEdit::showPopup() {
    if (m_date)
        m_calendar->setSelectedDate(*m_date);
    else
        m_calendar->setSelectedDate(QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    // Lets the keyboard move through the days straight away.
    m_calendar->setFocus();
}

void DateEdit::hidePopup() {
    m_popup->hide();
}

void DateEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event); // Tab and Backtab select the text already
    // The selection cannot be made yet: the mouse press that brought the focus goes on to place
    // the cursor and would undo it. The flag leaves it to the release.
    m_selectAfterClick = event->reason() == Qt::MouseFocusReason && !text().isEmpty();
}

void DateEdit::mouseReleaseEvent(QMouseEvent *event) {
    QLineEdit::mouseReleaseEvent(event);
    // A drag that chose part of the text keeps its choice.
    if (std::exchange(m_selectAfterClick, false) && !hasSelectedText())
        selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent *event) {
    // A press whose release never arrives here must not select the text at some later click.
    m_selectAfterClick = false;
    QLineEdit::focusOutEvent(event);
    // The pop-up takes the focus for a while; that is no leaving of the edit.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    // The text is taken before exited is emitted, so a listener reads the new date.
    takeTypedText();
    emit exited();
}

void DateEdit::keyPressEvent(QKeyEvent *event) {
    // Alt+Down opens the calendar and is not passed on to the line edit.
    if ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down) {
        showPopup();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit
