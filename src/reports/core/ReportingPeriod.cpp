/*
 * Checks the dates of a search and turns them into the days written to and read from the server.
 * checkSearch throws at the first rule broken; once it returns, both dates are set, and
 * periodToWrite gives the period that periodToRead may widen for the read. Nothing is stored here:
 * the results follow from the arguments.
 */
#include "ReportingPeriod.h"

namespace reports {

PeriodRefusal::PeriodRefusal(const QString &message, RefusalKind kind)
    : std::runtime_error(message.toStdString())
    , m_kind(kind) {}

int monthOf(const DateValue &date) {
    return date ? date->month() : 0;
}

int yearOf(const DateValue &date) {
    return date ? date->year() : 0;
}

QDate startOfMonth(const QDate &date) {
    return QDate(date.year(), date.month(), 1);
}

QDate lastDayOfMonth(const QDate &date) {
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDateTime endOfMonth(const QDate &date) {
    return QDateTime(lastDayOfMonth(date), QTime(23, 59, 59, 999));
}

void checkSearch(const PeriodRules &rules, const QString &accountText, const DateValue &first,
                 const DateValue &second) {
    if (rules.accountCheck && accountText.isEmpty())
        throw PeriodRefusal(accountMessage, RefusalKind::ErrorBox);
    // An empty date counts as month 0 of year 0: one empty edit beside a filled one is refused
    // here, while two empty ones are equal and go on to the null-date check.
    if (rules.sameMonth != SameMonthCheck::None
        && (monthOf(first) != monthOf(second) || yearOf(first) != yearOf(second)))
        throw PeriodRefusal(sameMonthMessage, rules.sameMonth == SameMonthCheck::Error
                                                  ? RefusalKind::ErrorBox
                                                  : RefusalKind::MessageBox);
    if (!first || !second)
        throw PeriodRefusal(rules.nullDateMessage, RefusalKind::ErrorBox);
    if (rules.sameYear && first->year() != second->year())
        throw PeriodRefusal(sameYearMessage, RefusalKind::ErrorBox);
    if (rules.refuseReversed) {
        // The days to be written are compared, not those entered: in whole months, 20 March to 5
        // March becomes 1 to 31 March and passes, while OwnQuery refuses it.
        const Period period = periodToWrite(rules, *first, *second);
        if (period.first > period.last)
            throw PeriodRefusal(rules.nullDateMessage, RefusalKind::ErrorBox);
    }
}

Period periodToWrite(const PeriodRules &rules, const QDate &first, const QDate &second) {
    if (rules.variant == PeriodVariant::OwnQuery)
        return {first, second};
    return {startOfMonth(first), lastDayOfMonth(second)};
}

Period periodToRead(const PeriodRules &rules, const Period &written) {
    // A written March 2024 is read as 1 January to 31 March 2024.
    if (rules.read == PeriodRead::YearToDate)
        return {QDate(written.first.year(), 1, 1), written.last};
    return written;
}

DateValue snapFirst(const DateValue &date) {
    return date ? DateValue(startOfMonth(*date)) : date;
}

DateValue snapSecond(const DateValue &date) {
    return date ? DateValue(lastDayOfMonth(*date)) : date;
}

Period currentMonth(const QDate &today) {
    return {startOfMonth(today), lastDayOfMonth(today)};
}

} // namespace reports
