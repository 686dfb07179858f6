#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

// The period of a search: what an analysis window checks before it hands the period to the
// server, and the month bounds it snaps its date edits to. Each window configures one
// PeriodRules value; the mechanics live here once.
namespace reports {

// The value of a date edit: a day, or nothing (the null date, whose month and year count as 0).
using DateValue = std::optional<QDate>;

int monthOf(const DateValue &date);
int yearOf(const DateValue &date);

QDate startOfMonth(const QDate &date);
// The last moment of the month: its last day at 23:59:59.999.
QDateTime endOfMonth(const QDate &date);
// The end of the month with the time of day cut off: its last day.
QDate lastDayOfMonth(const QDate &date);

// How a window hands the period to the server.
enum class PeriodVariant {
    SharedQuery,     // the data module's query over the reporting period row, whole months
    OwnQuery,        // the window's own query over that row, the dates as the edits hold them
    QueryParameters, // pDataIncep and pDataSf of the analysis query, whole months
};

enum class SameMonthCheck {
    None,
    Error,      // an error with the message
    MessageBox, // a plain message box, then the search ends silently
};

// How the user is told that a search was refused.
enum class RefusalKind {
    ErrorBox,   // the application's error box
    MessageBox, // a plain message box; the search then ends without an error box
};

// A search refused by its checks, with the window's message; nothing was written.
class PeriodRefusal : public std::runtime_error {
public:
    PeriodRefusal(const QString &message, RefusalKind kind);
    QString message() const { return QString::fromUtf8(what()); }
    RefusalKind kind() const { return m_kind; }

private:
    RefusalKind m_kind;
};

enum class DateSnapping { None, OnChange, OnExit };

// What the reporting period row holds while the analysis query reads its rows.
enum class PeriodRead {
    AsWritten,
    // From 1 January of the period's year to the period's last day, for that read alone: the
    // views then give the year's opening balances and every movement of the year up to the
    // period's end. The query takes the period's first day as its parameter pDataIncep, and the
    // row is left holding the period.
    YearToDate,
};

// Where the hourglass covers a search.
enum class Hourglass {
    None,
    AroundWriteAndRun, // from before the period write to the end
    AfterWrite,        // from after the period write, with one processing of pending messages
};

struct PeriodRules {
    PeriodVariant variant = PeriodVariant::SharedQuery;
    bool accountCheck = false;
    SameMonthCheck sameMonth = SameMonthCheck::None;
    QString nullDateMessage;
    DateSnapping snapping = DateSnapping::None;
    bool datesOnShow = false;
    Hourglass hourglass = Hourglass::None;
    // Both dates in one calendar year, else sameYearMessage.
    bool sameYear = false;
    // A period whose first day comes after its last is refused with the null-date message.
    bool refuseReversed = false;
    PeriodRead read = PeriodRead::AsWritten;
};

inline const QString accountMessage = QStringLiteral("Alegeti Conts!");
inline const QString sameMonthMessage = QStringLiteral(
    "Pentru a obtine situatii coerente alegeti o perioada care sa apartina aceleiasi luni "
    "calendaristice");
inline const QString chooseDesiredPeriod = QStringLiteral("Alegeti Perioada Dorita!");
inline const QString selectDesiredPeriod = QStringLiteral("Selectati perioada dorita!");
inline const QString sameYearMessage = QStringLiteral("Perioada trebuie sa fie in acelasi an!");

// The first and last day that a search writes (or passes as parameters).
struct Period {
    QDate first;
    QDate last;
    bool operator==(const Period &) const = default;
};

// The checks of a search, in their order: the account (when the window has one), the same
// month, the null dates, the same year, a reversed period. Throws PeriodRefusal with the window's
// message and the way it is shown; the caller shows it. `accountText` is the account edit's text
// (blanks count).
void checkSearch(const PeriodRules &rules, const QString &accountText, const DateValue &first,
                 const DateValue &second);

// The period the window's variant writes; both dates are set (checkSearch passed).
Period periodToWrite(const PeriodRules &rules, const QDate &first, const QDate &second);
// The period the row holds while the analysis query reads, for the period written.
Period periodToRead(const PeriodRules &rules, const Period &written);

// The snapping of the date edits: the first edit to the start of its month, the second to its
// last day; an empty edit stays empty.
DateValue snapFirst(const DateValue &date);
DateValue snapSecond(const DateValue &date);

// The dates a window with dates on show presets: the current month.
Period currentMonth(const QDate &today = QDate::currentDate());

} // namespace reports
