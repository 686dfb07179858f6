#pragma once

#include "AnalysisDefinition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class QTextStream;

namespace toolkit::db {
class Connection;
class Query;
} // namespace toolkit::db

namespace reports {

// What the program's shared data module lends the command line: the connection, the login's
// operator check and the shared query over the reporting period row.
struct CommandLineSession {
    // Points the connection at the server (empty values: the program's defaults) and opens it.
    std::function<void(const QString &host, std::optional<int> port, const QString &database)>
        connect;
    // The login's operator check: true when exactly one operator matches.
    std::function<bool(const QString &operatorCode, const QString &password)> operatorCheck;
    toolkit::db::Connection *connection = nullptr;
    toolkit::db::Query *sharedPeriodRow = nullptr;
    // The stored bytes of the saved layout `name` of a grid layout key; nullopt when there is
    // no such layout. Unset while the program has no layout store.
    std::function<std::optional<QByteArray>(const QString &layoutKey, const QString &name)>
        savedLayout;
    // Standard output: the file itself for "--output -", else the name of the file written
    // when it differs from the one given.
    QIODevice *standardOutput = nullptr;
    // Standard error is a terminal: a long search shows its progress there.
    bool errorsOnTerminal = false;
};

// The analyses the command line runs.
struct CommandLineAnalyses {
    std::vector<const AnalysisDefinition *> definitions;
};

// Cancelled: stopped by an interrupt (Ctrl+C), nothing written; the code a shell gives a command
// that an interrupt ended (128 + SIGINT).
enum ExitCode { Written = 0, Failed = 1, BadInput = 2, LoginRefused = 3, Cancelled = 130 };

// Runs "export ANALYSIS --from ... --to ... --output FILE ..." (the arguments after the program's
// name) as the analysis window would run a search and an export, and returns the exit code.
// From the search on, an interrupt (SIGINT) cancels the server's query or the file being
// written and ends with Cancelled, leaving no file.
// The operator's password comes from JYR_OPERATOR_PASSWORD, else from the first line of
// `input`. Messages go to `errors`.
int runCommandLineExport(const QStringList &arguments, const CommandLineSession &session,
                         const CommandLineAnalyses &analyses, QIODevice &input,
                         QTextStream &errors);

// The usage text of the command, with the names of the analyses.
QString commandLineUsage(const CommandLineAnalyses &analyses);

} // namespace reports
