#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;
class QFrame;

namespace toolkit {

// A date edit that may be empty: a line edit with a calendar pop-up. The user types a day
// ("17.02.2024", "17/2/2024" or "2024-02-17") or picks one; typed text counts once the edit is
// left or Enter is pressed, and text that is no day gives way to the value the edit had.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    ~DateEdit() override;

    std::optional<QDate> date() const { return m_date; }
    // Emits editValueChanged when the value differs from the one held.
    void setDate(const std::optional<QDate> &date);
    void clearDate() { setDate(std::nullopt); }

    // Shows the calendar below the edit.
    void showPopup();
    void hidePopup();
    QCalendarWidget *calendar() const { return m_calendar; }

    static constexpr auto displayFormat = "dd.MM.yyyy";
    // The day written in `text`; nullopt for empty text; throws nothing.
    static std::optional<QDate> parse(const QString &text, bool *ok = nullptr);

signals:
    // The value changed, by the user or by setDate.
    void editValueChanged();
    // The focus left the edit, after the typed text has been taken.
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void commitText();
    void showDate();

    std::optional<QDate> m_date;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace toolkit
