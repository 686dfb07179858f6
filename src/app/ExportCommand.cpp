#include "ExportCommand.h"

#include "AnalizaContabilaDetaliataDefinition.h"
#include "CommandLineExport.h"
#include "FisaDeContAnaliticaDefinition.h"
#include "SavedGridLayout.h"
#include "u_dmJyr.h"

namespace {

// Every analysis of the menu, by its command-line name; those whose window is not built yet
// have no definition.
std::vector<reports::CommandLineAnalysis> analyses() {
    return {
        {QStringLiteral("fisa-cont"), &reports::fisaDeContAnaliticaDefinition()},
        {QStringLiteral("analiza-contabila-detaliata"),
         &reports::analizaContabilaDetaliataDefinition()},
        {QStringLiteral("registru-jurnal"), nullptr},
        {QStringLiteral("profitabilitate"), nullptr},
        {QStringLiteral("contare-documente"), nullptr},
        {QStringLiteral("chelt-ven-comenzi"), nullptr},
        {QStringLiteral("verificare-decont-turism"), nullptr},
        {QStringLiteral("postcalcul"), nullptr},
    };
}

} // namespace

int runExportCommand(const QStringList &arguments, QIODevice &input, QTextStream &errors) {
    TdmJyr dataModule;
    reports::CommandLineSession session;
    session.connection = &dataModule.pgConn;
    session.sharedPeriodRow = &dataModule.dsDataList;
    session.connect
        = [&dataModule](const QString &host, std::optional<int> port, const QString &database) {
              toolkit::db::Connection &connection = dataModule.pgConn;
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
    session.savedLayout = [&dataModule](const QString &layoutKey, const QString &name) {
        return reports::savedGridLayout(dataModule.pgConn, layoutKey, name);
    };
    return reports::runCommandLineExport(arguments, session, analyses(), input, errors);
}
