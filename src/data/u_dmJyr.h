#pragma once

#include "DatabaseSettings.h"

#include <db/Connection.h>
#include <db/Query.h>
#include <grid/style/GridStyleSheet.h>

#include <QObject>
#include <QString>

// The shared data module: the one connection of the program, the operator check, the query
// over the reporting period row, the grid style sheets and the login fields. It has no window;
// every window of the program works through the one instance, dmJyr().
class TdmJyr : public QObject {
    Q_OBJECT
public:
    // Becomes the instance that dmJyr() returns. Connects to nothing.
    explicit TdmJyr(const DatabaseSettings &settings = DatabaseSettings::load(),
                    QObject *parent = nullptr);
    ~TdmJyr() override;

    // The account every login connects with; operators are told apart by the operator check.
    static QString serviceAccountName() { return QStringLiteral("jyr"); }
    // Never shown or written anywhere; empty leaves the choice to libpq's password file.
    QString serviceAccountPassword() const { return m_servicePassword; }
    // What was wrong with the settings file, for the program to tell the user once.
    const QStringList &settingsProblems() const { return m_settingsProblems; }

    // The operator check of the login (dsEmitent): true when exactly one operator has this
    // code and this password. The check query is closed again whatever happens.
    bool operatorMatches(const QString &operatorCode, const QString &password);

    // The queries over the reporting period row: this module's shared one, whose first line
    // ends with a blank, and a window's own, which ends with a line of blanks. Both have the
    // same eight fields.
    static QStringList periodRowSql();
    static QStringList ownPeriodRowSql();
    static std::vector<toolkit::db::FieldDefinition> periodRowFields();

    toolkit::db::Connection pgConn;
    toolkit::db::Query dsEmitent;
    toolkit::db::Query dsDataList;

    // Style repository cxStyleRepositoryJYR: every analysis grid and both account pickers.
    const toolkit::GridStyleSheet GridTableViewStyleSheetDevExpress;
    // Style repository cxStyles: the list of saved grid layouts.
    const toolkit::GridStyleSheet StandardJYR;

    // Operator code of the logged-in operator; empty while nobody is logged in.
    QString glUser;
    // The user's Documents folder without a trailing separator; empty when unknown.
    QString glUserDocsPath;

private:
    toolkit::db::RetryMode pgConnConnectionLost(const QString &cause);

    QString m_servicePassword;
    QStringList m_settingsProblems;
};

// The data module of the run; throws std::logic_error while there is none.
TdmJyr &dmJyr();
