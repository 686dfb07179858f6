/*
 * Sets up the program's database connection, the operator check and the period row query, and puts
 * the process-wide settings in force. The constructor only prepares these objects. The login later
 * fills in the chosen profile, opens the connection and calls operatorMatches. Other code reaches
 * the module through dmJyr(), which depends on a pointer that the constructor sets and the
 * destructor clears.
 */
#include "u_dmJyr.h"

#include "JyrStyleSheets.h"

#include <db/SecretText.h>

#include <QScopeGuard>

#include <stdexcept>

using toolkit::ColumnType;
using toolkit::db::FieldDefinition;

namespace {

TdmJyr *instance = nullptr;

} // namespace

// The connection is declared before both queries, so it exists when they are constructed with it
// and is destroyed after them. Keep that order in the class.
TdmJyr::TdmJyr(const DatabaseSettings &settings, QObject *parent)
    : QObject(parent)
    , dsEmitent(pgConn)
    , dsDataList(pgConn)
    , GridTableViewStyleSheetDevExpress(gridTableViewStyleSheetDevExpress())
    , StandardJYR(standardJyrStyleSheet())
    , m_servicePassword(settings.servicePassword)
    , m_settingsProblems(settings.problems) {
    setObjectName(QStringLiteral("dmJyr"));
    pgConn.setObjectName(QStringLiteral("pgConn"));
    dsEmitent.setObjectName(QStringLiteral("dsEmitent"));
    dsDataList.setObjectName(QStringLiteral("dsDataList"));

    pgConn.setServer(settings.server);
    pgConn.setPort(5432);
    pgConn.setDatabase(QStringLiteral("jyr1"));
    pgConn.setUserName(serviceAccountName());
    pgConn.setPassword(m_servicePassword);
    // The login replaces server, port, database, user and password, but not the SSL values or the
    // options below, so what is set here holds for its connection too.
    pgConn.setSslMode(settings.sslMode);
    pgConn.setSslRootCert(settings.sslRootCert);
    // The server keeps one reporting period row per client run; the key travels with every
    // connection of the run, reconnects included.
    pgConn.setOptions(QStringLiteral("-c jyr.session_id=") + clientSessionId());
    // The handler captures this; the connection is a member and goes with the module.
    pgConn.setConnectionLostHandler(
        [this](const QString &cause) { return pgConnConnectionLost(cause); });

    dsEmitent.setSql({QStringLiteral("select *"), QStringLiteral("from emitent"),
                      QStringLiteral("where emitent = :pEmitent"),
                      QStringLiteral("  and operator_parola  = :pParola"), QStringLiteral(";")});

    dsDataList.setSql(periodRowSql());
    dsDataList.setFieldDefinitions(periodRowFields());

    settings.applyAnsiCodePage();
    settings.applyListSeparator();
    settings.applyFormulaApostrophe();
    settings.applyCoreDumps();
    // Set last, so dmJyr() keeps throwing if anything above throws. A module created later takes
    // over the pointer.
    instance = this;
}

TdmJyr::~TdmJyr() {
    toolkit::db::wipeSecret(m_servicePassword);
    // Clears the pointer only if it is still this module's, so that destroying an older module
    // does not cut off a newer one.
    if (instance == this)
        instance = nullptr;
}

bool TdmJyr::operatorMatches(const QString &operatorCode, const QString &password) {
    dsEmitent.setParameter(QStringLiteral("pEmitent"), operatorCode, ColumnType::Text);
    dsEmitent.setParameter(QStringLiteral("pParola"), password, ColumnType::Text);
    // The query keeps its parameters: the password goes once the check is done, and the
    // caller's copy, when it is the last one, overwrites it.
    const auto closeCheck = qScopeGuard([this] {
        dsEmitent.close();
        dsEmitent.setParameter(QStringLiteral("pParola"), QString(), ColumnType::Text);
    });
    dsEmitent.open();
    // No row means a wrong code or password; two or more rows are refused as well, because they do
    // not identify one operator.
    return dsEmitent.rowCount() == 1;
}

QStringList TdmJyr::periodRowSql() {
    return {QStringLiteral("select * "), QStringLiteral("from data_list"), QStringLiteral(";")};
}

QStringList TdmJyr::ownPeriodRowSql() {
    return {QStringLiteral("select *"), QStringLiteral("from data_list"), QStringLiteral(";"),
            QStringLiteral("  ")};
}

std::vector<FieldDefinition> TdmJyr::periodRowFields() {
    return {
        FieldDefinition{.name = "data_incep", .type = ColumnType::Date, .required = true},
        FieldDefinition{.name = "data_sf", .type = ColumnType::Date},
        FieldDefinition{.name = "data_incep_f", .type = ColumnType::Date},
        FieldDefinition{.name = "data_sf_f", .type = ColumnType::Date},
        FieldDefinition{.name = "data_incep_bal", .type = ColumnType::Date},
        FieldDefinition{.name = "data_sf_bal", .type = ColumnType::Date},
        FieldDefinition{.name = "moneda_raportare", .type = ColumnType::Text, .maxLength = 3},
        FieldDefinition{.name = "curs_raportare", .type = ColumnType::Double},
    };
}

// Gives the same answer whatever the cause of the loss.
toolkit::db::RetryMode TdmJyr::pgConnConnectionLost(const QString &) {
    return toolkit::db::RetryMode::ReconnectExecute;
}

// The reference is valid only as long as the module lives, so it should not be kept beyond that.
TdmJyr &dmJyr() {
    if (!instance)
        throw std::logic_error("the data module has not been created");
    return *instance;
}
