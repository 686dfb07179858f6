/*
 * Builds a session of pointers and callbacks over one data module, then hands it to the
 * command-line runner, whose result is returned as the exit code. Connecting, checking the
 * operator and reading a saved layout happen only when the runner calls back. The usage text and
 * the run take their analyses from the same list.
 */
#include "ExportCommand.h"

#include <QFile>

#include <data/u_dmJyr.h>
#include <reports/AnalysisDefinitions.h>
#include <reports/core/CommandLineExport.h>
#include <reports/core/SavedGridLayout.h>

#include <unistd.h>

namespace {

reports::CommandLineAnalyses catalogueAnalyses() {
    reports::CommandLineAnalyses analyses;
    // Stores the address of what each source returns, so those definitions must outlive the list.
    for (const reports::DefinitionSource definition : reports::analysisDefinitions())
        analyses.definitions.push_back(&definition());
    return analyses;
}

} // namespace

QString exportUsage() {
    return reports::commandLineUsage(catalogueAnalyses());
}

int runExportCommand(const QStringList &arguments, QIODevice &input, QTextStream &errors) {
    // Declared before the session because its pointers and lambdas refer to this object until the
    // run returns.
    TdmJyr dataModule;
    for (const QString &problem : dataModule.settingsProblems())
        errors << problem << Qt::endl;
    reports::CommandLineSession session;
    session.connection = &dataModule.pgConn;
    session.sharedPeriodRow = &dataModule.dsDataList;
    session.connect
        = [&dataModule](const QString &host, std::optional<int> port, const QString &database) {
              toolkit::db::Connection &connection = dataModule.pgConn;
              // An empty host or database, or an absent port, keeps the value the connection
              // already has.
              if (!host.isEmpty())
                  connection.setServer(host);
              if (port)
                  connection.setPort(*port);
              if (!database.isEmpty())
                  connection.setDatabase(database);
              connection.setUserName(TdmJyr::serviceAccountName());
              connection.setPassword(dataModule.serviceAccountPassword());
              connection.open();
          };
    session.operatorCheck = [&dataModule](const QString &operatorCode, const QString &password) {
        return dataModule.operatorMatches(operatorCode, password);
    };
    session.errorsOnTerminal = isatty(STDERR_FILENO) == 1;
    // Lives outside the if, since the session keeps its address for the whole run.
    QFile standardOutput;
    if (standardOutput.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        session.standardOutput = &standardOutput;
    session.savedLayout = [&dataModule](const QString &layoutKey, const QString &name) {
        return reports::savedGridLayout(dataModule.pgConn, layoutKey, name);
    };
    return reports::runCommandLineExport(arguments, session, catalogueAnalyses(), input, errors);
}
