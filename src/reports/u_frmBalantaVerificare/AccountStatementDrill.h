#pragma once

#include <reports/core/ReportingPeriod.h>

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace reports {

class AnalysisRun;

// One line of the trial balance as the account statement shows it: the synthetic account to
// search, the analytic account to focus and the period.
struct StatementTarget {
    QString conts;
    QString conta;
    Period period;
    bool operator==(const StatementTarget &) const = default;
};

// The account and period of the trial balance's data row `dataRow`, as its last search read
// them; nullopt for a row it does not have.
std::optional<StatementTarget> statementTarget(const AnalysisRun &balance, qsizetype dataRow);

// From a trial balance line to the account statement window (the run's one, found by its name
// among the top-level windows): shown, searched for the line's synthetic account and period as
// if typed, with the focus on the first line of the line's analytic account. While another
// window's search runs, the statement waits for it and then searches.
class AccountStatementDrill : public QObject {
    Q_OBJECT
public:
    explicit AccountStatementDrill(QObject *parent = nullptr);

    // Throws std::logic_error when the run has no account statement window.
    void open(const StatementTarget &target);

    static QWidget *statementWindow();
};

} // namespace reports
