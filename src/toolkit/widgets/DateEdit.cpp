#include "DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace toolkit {

DateEdit::DateEdit(QWidget *parent)
    : QLineEdit(parent) {
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    drop->setObjectName(QStringLiteral("calendarButton"));
    connect(drop, &QAction::triggered, this, &DateEdit::showPopup);
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::commitText);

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
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        hidePopup();
        setDate(day);
    });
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

std::optional<QDate> DateEdit::parse(const QString &text, bool *ok) {
    const QString trimmed = text.trimmed();
    if (ok)
        *ok = true;
    if (trimmed.isEmpty())
        return std::nullopt;
    static const char *const formats[] = {"d.M.yyyy", "d/M/yyyy", "d-M-yyyy", "yyyy-M-d"};
    for (const char *format : formats) {
        const QDate day = QDate::fromString(trimmed, QString::fromLatin1(format));
        if (day.isValid())
            return day;
    }
    if (ok)
        *ok = false;
    return std::nullopt;
}

void DateEdit::setDate(const std::optional<QDate> &date) {
    const std::optional<QDate> value = date && date->isValid() ? date : std::nullopt;
    if (value == m_date) {
        showDate();
        return;
    }
    m_date = value;
    showDate();
    emit editValueChanged();
}

void DateEdit::showDate() {
    const QString text = m_date ? m_date->toString(QString::fromLatin1(displayFormat)) : QString();
    if (this->text() != text)
        setText(text);
}

void DateEdit::commitText() {
    bool ok = false;
    const std::optional<QDate> typed = parse(text(), &ok);
    if (ok)
        setDate(typed);
    else
        showDate();
}

void DateEdit::showPopup() {
    if (m_date)
        m_calendar->setSelectedDate(*m_date);
    else
        m_calendar->setSelectedDate(QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateEdit::hidePopup() {
    m_popup->hide();
}

void DateEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // The pop-up takes the focus for a while; that is no leaving of the edit.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    commitText();
    emit exited();
}

void DateEdit::keyPressEvent(QKeyEvent *event) {
    if ((event->modifiers() & Qt::AltModifier) && event->key() == Qt::Key_Down) {
        showPopup();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace toolkit
