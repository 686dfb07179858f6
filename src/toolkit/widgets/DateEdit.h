#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;
class QFrame;

namespace toolkit {

// A date edit that may be empty: a line edit with a calendar pop-up. The user types a day as
// people write one ("17.2.25", "05.03.2025", "17/2/2025", "17.02" for this year, "17022025",
// "2025-02-17") or picks one; typed text counts once the edit is left or Enter is pressed. Text
// that is no day ("31.02.2025") stays as typed, shaded as invalid, and the edit holds no date
// until it is mended, so that nothing runs for a period the user did not mean. Its text is
// selected when it takes the focus by Tab or by a click, so that a day typed replaces it.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    std::optional<QDate> date() const { return m_date; }
    // Emits editValueChanged when the value differs from the one held.
    void setDate(const std::optional<QDate> &date);
    void clearDate();
    // The typed text is no day: the edit shows it shaded and holds no date.
    bool hasInvalidText() const { return m_invalidText; }
    // Takes the text as typed, as leaving the edit does. Whatever runs on the edit's date calls
    // it first: a button that takes no focus, or a shortcut, leaves the text untaken.
    void takeTypedText();

    // Shows the calendar below the edit.
    void showPopup();
    void hidePopup();
    QCalendarWidget *calendar() const { return m_calendar; }

    // Wide enough for a whole day as shown ("28.02.2025") beside the calendar button: a period
    // row never shows the tail of a date.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    static constexpr auto displayFormat = "dd.MM.yyyy";
    // The day written in `text`; nullopt for empty text, and for text that is no day (then
    // *ok is false). A year of two digits is of 2000-2099; day and month alone are of the
    // year of `today`.
    static std::optional<QDate> parse(const QString &text, bool *ok = nullptr,
                                      const QDate &today = QDate::currentDate());

signals:
    // The value changed, by the user or by setDate.
    void editValueChanged();
    // The focus left the edit, after the typed text has been taken.
    void exited();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showDate();
    void setInvalidText(bool invalid);

    std::optional<QDate> m_date;
    bool m_invalidText = false;
    // The click that brought the focus selects the whole text once released, as Tab does.
    bool m_selectAfterClick = false;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace toolkit
