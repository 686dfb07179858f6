/*
 * Carries one export from the command line's words to an exit code. The arguments are checked
 * before the password is read and the server contacted; the operator is checked before an
 * AnalysisRun is built, given its saved layout, searched and written. Failures travel as
 * exceptions to runCommandLineExport, which prints them and picks the code, while a refused login
 * and a cancel return their codes directly. One progress object serves both the search and the
 * writing and tells whether an interrupt came.
 */
#include "CommandLineExport.h"

#include "AnalysisRun.h"
#include "CommandLineProgress.h"

#include <db/DatabaseError.h>
#include <db/SecretText.h>
#include <formats/ListSeparator.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/ExportError.h>
#include <grid/io/LayoutError.h>
#include <grid/io/LayoutStorage.h>
#include <grid/io/OutputFile.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>

#include <optional>
#include <stdexcept>

namespace reports {

namespace {

// A bad command line or a check of the window: nothing is written.
class BadInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values are keyed by option name without the dashes. An option that was not given has no
// entry, which some checks tell apart from an empty value.
struct Options {
    QString analysis;
    QMap<QString, QString> values;
};

// Each of these takes a value; there are no bare flags. A new option has to be listed here, or
// parse() refuses it as unknown.
const QStringList valueOptions = {"from",     "to",   "conts", "format",   "layout", "separator",
                                  "operator", "host", "port",  "database", "output"};

// Accepts both "--name=value" and "--name value", in any order after the analysis name. The
// analysis name itself is not checked here but in analysisNamed().
Options parse(const QStringList &arguments, const CommandLineAnalyses &analyses) {
    if (arguments.size() < 2 || arguments.at(0) != QStringLiteral("export"))
        throw BadInputError(commandLineUsage(analyses).toStdString());
    Options options;
    options.analysis = arguments.at(1);
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(QStringLiteral("--")))
            throw BadInputError(QString("unexpected argument \"%1\"").arg(argument).toStdString());
        QString name = argument.mid(2);
        QString value;
        // Only the first equals sign splits, so "--output=a=b.csv" gives the name "output" and the
        // value "a=b.csv".
        const qsizetype equals = name.indexOf('=');
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        } else if (i + 1 < arguments.size()
                   && !arguments.at(i + 1).startsWith(QStringLiteral("--"))) {
            // Takes the next word and steps over it. A word that starts with two dashes is never
            // taken as a value, so such a value needs the equals form; a single "-" passes, which
            // lets "--output -" work.
            value = arguments.at(++i);
        } else {
            throw BadInputError(QString("--%1 needs a value").arg(name).toStdString());
        }
        if (!valueOptions.contains(name))
            throw BadInputError(QString("unknown option --%1").arg(name).toStdString());
        // A repeated option is an error, so neither value silently wins.
        if (options.values.contains(name))
            throw BadInputError(QString("--%1 given twice").arg(name).toStdString());
        options.values.insert(name, value);
    }
    // An empty value counts as missing here, so "--output=" is refused as well.
    for (const char *required : {"operator", "output"}) {
        if (options.values.value(required).isEmpty())
            throw BadInputError(QString("--%1 is required").arg(required).toStdString());
    }
    // Checked this early so that a folder is refused before the password is read and a search is
    // run.
    const QString output = options.values.value("output");
    if (output.endsWith(QLatin1Char('/')) || QFileInfo(output).isDir())
        throw BadInputError(
            QString("--output names a folder, not a file: \"%1\"").arg(output).toStdString());
    return options;
}

// A date as the window's edit would hold it after the user typed it: empty text is an empty
// edit; the window's snapping applies.
DateValue typedDate(const QString &text, const char *option, bool first, DateSnapping snapping) {
    if (text.isEmpty())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // The length test holds the text to the ten characters of a form like 2024-03-05, refusing a
    // valid date with more text behind it.
    if (!date.isValid() || text.size() != 10)
        throw BadInputError(
            QString("--%1 takes a date as YYYY-MM-DD, not \"%2\"").arg(option, text).toStdString());
    if (snapping == DateSnapping::None)
        return date;
    // The two ends snap differently, so `first` must be true for --from and false for --to.
    return first ? snapFirst(date) : snapSecond(date);
}

// Without --format the first entry of the analysis's exports decides, so their order in the
// definition matters to the command line. A named format is looked up in the table below alone.
ExportVariant formatVariant(const QString &format, const AnalysisDefinition &definition) {
    if (format.isEmpty()) {
        if (definition.exports.empty())
            throw BadInputError("this analysis has no export");
        return definition.exports.front().variant;
    }
    static const QMap<QString, ExportVariant> variants = {{"csv", ExportVariant::GridCsv},
                                                          {"text", ExportVariant::GridText},
                                                          {"xlsx", ExportVariant::GridXlsx},
                                                          {"all-rows", ExportVariant::AllRows},
                                                          {"pdf", ExportVariant::GridPdf}};
    if (!variants.contains(format))
        throw BadInputError(QString("--format is one of csv, text, xlsx, all-rows, pdf, not \"%1\"")
                                .arg(format)
                                .toStdString());
    return variants.value(format);
}

char separatorOf(const QString &text) {
    // A null text means the option was not given. A text that is empty but not null goes on and
    // fails the size test.
    if (text.isNull())
        return toolkit::listSeparator();
    // The ASCII limit makes the conversion to one char exact. A quote or a line break already has
    // a meaning in the file's own structure, so neither can part fields.
    if (text.size() != 1 || text.at(0).unicode() > 0x7f || text.at(0) == '"' || text.at(0) == '\r'
        || text.at(0) == '\n')
        throw BadInputError("--separator takes one ASCII character other than a quote or a line "
                            "break");
    return text.at(0).toLatin1();
}

// The bytes read on the way are overwritten; the caller wipes the password after the check.
QString readPassword(QIODevice &input) {
    QByteArray bytes = qgetenv("JYR_OPERATOR_PASSWORD");
    // The environment variable wins; `input` is not touched when it is set.
    if (bytes.isNull() || !qEnvironmentVariableIsSet("JYR_OPERATOR_PASSWORD")) {
        bytes = input.readLine();
        // Strips the line ending in either style, so "abc\r\n" becomes "abc". A password from the
        // environment is not trimmed.
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
    }
    QString password = QString::fromUtf8(bytes);
    toolkit::db::wipeSecret(bytes);
    return password;
}

// An existing target that is not a regular file: a device such as /dev/null, or a pipe.
bool isStream(const QString &output) {
    // A path that does not exist yet gives false and is written as an ordinary new file.
    const QFileInfo target(output);
    return target.exists() && !target.isFile() && !target.isDir();
}

// Names only the scratch file that is later poured into a stream. Text and all-rows share "csv"
// with the CSV variant, since the user does not see this name.
QString extensionOf(ExportVariant variant) {
    switch (variant) {
    case ExportVariant::GridXlsx:
        return QStringLiteral("xlsx");
    case ExportVariant::GridPdf:
        return QStringLiteral("pdf");
    default:
        return QStringLiteral("csv");
    }
}

// Copies the finished file `from` into `to`, named `toName` in errors.
void pour(const QString &from, QIODevice &to, const QString &toName) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw toolkit::grid::ExportError(
            QString("Cannot read file \"%1\". %2").arg(from, source.errorString()).toStdString());
    // One mebibyte at a time keeps memory use flat whatever the file's size: a file of 2.5 MiB
    // takes three reads, and a fourth that returns 0 ends the loop.
    std::vector<char> buffer(std::size_t(1) << 20);
    while (true) {
        const qint64 read = source.read(buffer.data(), qint64(buffer.size()));
        if (read < 0)
            throw toolkit::grid::ExportError(QString("Cannot read file \"%1\". %2")
                                                 .arg(from, source.errorString())
                                                 .toStdString());
        if (read == 0)
            break;
        // A short write is an error and is not retried, so a full disk or a closed pipe does not
        // pass as a finished export.
        if (to.write(buffer.data(), read) != read)
            throw toolkit::grid::ExportError(
                QString("Cannot write to %1. %2").arg(toName, to.errorString()).toStdString());
    }
    // Bytes may still sit in the file's buffer after write() accepted them, so flushing here
    // brings out a late failure while it can still be reported. Devices that are not files skip
    // this.
    if (auto *file = qobject_cast<QFileDevice *>(&to); file && !file->flush())
        throw toolkit::grid::ExportError(
            QString("Cannot write to %1. %2").arg(toName, to.errorString()).toStdString());
}

QStringList namesOf(const CommandLineAnalyses &analyses) {
    QStringList names;
    for (const AnalysisDefinition *definition : analyses.definitions)
        names << definition->commandName;
    return names;
}

// The match is exact and case-sensitive. The reference points at the caller's definition, which
// AnalysisRun goes on holding, so it must outlive the run.
const AnalysisDefinition &analysisNamed(const QString &name, const CommandLineAnalyses &analyses) {
    for (const AnalysisDefinition *definition : analyses.definitions) {
        if (definition->commandName == name)
            return *definition;
    }
    throw BadInputError(QString("unknown analysis \"%1\"; one of: %2")
                            .arg(name, namesOf(analyses).join(", "))
                            .toStdString());
}

// Returns the exit code for a finished, cancelled or refused export and throws for everything
// else.
int run(const QStringList &arguments, const CommandLineSession &session,
        const CommandLineAnalyses &analyses, QIODevice &input, QTextStream &errors) {
    const Options options = parse(arguments, analyses);
    const AnalysisDefinition &definition = analysisNamed(options.analysis, analyses);

    // Tests for the option's presence, not its text, so even an empty --conts is refused where the
    // analysis has no account.
    if (options.values.contains("conts") && definition.accountParameter.isEmpty())
        throw BadInputError("this analysis takes no --conts");
    const ExportVariant variant = formatVariant(options.values.value("format"), definition);
    const char separator = separatorOf(options.values.value("separator", QString()));
    const SearchInput search{
        options.values.value("conts"),
        typedDate(options.values.value("from"), "from", true, definition.rules.snapping),
        typedDate(options.values.value("to"), "to", false, definition.rules.snapping)};
    // Stays nullopt without --port, which leaves the choice to connect(). Given values must lie
    // within 1 to 65535, so 0, 65536 and an empty text are refused.
    std::optional<int> port;
    if (options.values.contains("port")) {
        bool ok = false;
        port = options.values.value("port").toInt(&ok);
        if (!ok || *port <= 0 || *port > 65535)
            throw BadInputError("--port takes a port number");
    }
    const QString layoutName = options.values.value("layout");
    // An empty --layout means no layout. Whether the named layout exists can only be asked once
    // the connection is open, further down.
    if (!layoutName.isEmpty() && (definition.layoutKey.isEmpty() || !session.savedLayout))
        throw BadInputError("this analysis has no saved layouts");

    QString password = readPassword(input);
    // Covers the ways out by exception, from connect() or the operator check. The direct wipe
    // after the check keeps the password from staying in memory throughout the search.
    const auto wipePassword = qScopeGuard([&password] { toolkit::db::wipeSecret(password); });
    session.connect(options.values.value("host"), port, options.values.value("database"));
    const bool operatorKnown = session.operatorCheck(options.values.value("operator"), password);
    toolkit::db::wipeSecret(password);
    // Returning here means that a refused operator gets neither a period written nor an analysis
    // query run.
    if (!operatorKnown) {
        errors << "Eroare la conectare" << Qt::endl;
        return LoginRefused;
    }

    AnalysisRun analysis(definition, *session.connection, *session.sharedPeriodRow);
    analysis.setOperatorCode(options.values.value("operator"));
    if (!layoutName.isEmpty()) {
        const auto stored = session.savedLayout(definition.layoutKey, layoutName);
        if (!stored)
            throw BadInputError(QString("no saved layout \"%1\" for %2")
                                    .arg(layoutName, definition.layoutKey)
                                    .toStdString());
        // Restored after the constructor has applied the analysis's own design, so the saved
        // layout goes on top of it; the other way round the design would overwrite it.
        toolkit::grid::layout_storage::restore(
            analysis.engine(), std::string_view(stored->constData(), std::size_t(stored->size())),
            QStringLiteral("cxGrid1DBTableView1"), toolkit::grid::LayoutStorageOptions::all());
    }
    // Held in an optional so that it can be ended before the function returns: ahead of the cancel
    // message, and before a file is poured into a stream.
    std::optional<CommandLineProgress> progress;
    progress.emplace(errors, session.errorsOnTerminal);
    // An interrupt also ends a wait for a restarting server at once.
    session.connection->setWaitInterruption(
        [&progress] { return progress && progress->interrupted(); });
    // The handler refers to the local `progress`, while the connection outlives this function.
    // Declared after `progress`, the guard runs before it is destroyed.
    const auto waitAsBefore
        = qScopeGuard([&session] { session.connection->setWaitInterruption({}); });
    const auto cancelled = [&] {
        progress.reset();
        errors << "Cancelled by an interrupt: nothing was written" << Qt::endl;
        return Cancelled;
    };
    try {
        analysis.search(search, &*progress);
    } catch (const PeriodRefusal &refusal) {
        throw BadInputError(refusal.what());
    } catch (const toolkit::db::StatementCancelled &) {
        return cancelled();
    }
    progress->endLine();
    // An interrupt that comes after the last row was fetched stops no statement and throws
    // nothing, so it is asked for again before writing starts.
    if (progress->interrupted())
        return cancelled();
    const QString output = options.values.value("output");
    if (output == QStringLiteral("-") || isStream(output)) {
        // Written whole beside, then poured into the stream: the formats need to go back in
        // their file, and a device or pipe is never replaced by a file.
        QTemporaryDir scratch;
        if (!scratch.isValid())
            throw toolkit::grid::ExportError("Cannot create a temporary folder: "
                                             + scratch.errorString().toStdString());
        const QString written = analysis.write(
            variant, scratch.filePath(QStringLiteral("export.") + extensionOf(variant)), separator,
            &*progress);
        // The writer may have finished just before the interrupt came, so a file name alone is not
        // enough to go on. Nothing has reached the stream yet.
        if (written.isEmpty() || progress->interrupted())
            return cancelled();
        // Poured as a whole: a signal from here on ends the program as it always did, and the
        // program's handler, where there is one, takes the scratch folder with it.
        const toolkit::grid::OutputFile::ScratchOnSignals removedOnSignals(written, scratch.path());
        // The removal on signals is set up before the progress object gives the signals back, so
        // no moment is left in which a signal would leave the scratch folder behind. A true result
        // is treated as a cancel.
        if (progress->restoreSignals())
            return cancelled();
        progress.reset();
        if (output == QStringLiteral("-")) {
            if (!session.standardOutput)
                throw BadInputError("--output - needs a standard output");
            pour(written, *session.standardOutput, QStringLiteral("standard output"));
        } else {
            QFile target(output);
            // Unbuffered, so that each write reaches the device at once and a failure shows in the
            // count that pour() compares.
            if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                throw toolkit::grid::ExportError(QString("Cannot write file \"%1\". %2")
                                                     .arg(output, target.errorString())
                                                     .toStdString());
            pour(written, target, output);
        }
        return Written;
    }
    const QString written = analysis.write(variant, output, separator, &*progress);
    // Once a name comes back the file stands, and a later interrupt no longer turns the result
    // into Cancelled.
    if (written.isEmpty())
        return cancelled();
    // Tells a calling script the real name: "--output report" with the xlsx format writes
    // "report.xlsx", and that name is printed. An unchanged name prints nothing.
    if (written != output && session.standardOutput)
        session.standardOutput->write((written + QLatin1Char('\n')).toLocal8Bit());
    return Written;
}

} // namespace

// Also serves as the error message when the words do not start with "export" and an analysis name.
QString commandLineUsage(const CommandLineAnalyses &analyses) {
    return QStringLiteral(
               "usage: jyr export ANALYSIS --from YYYY-MM-DD --to YYYY-MM-DD [--conts ACCOUNT]\n"
               "                  [--format csv|text|xlsx|all-rows|pdf] [--layout NAME] "
               "[--separator CHAR]\n"
               "                  --operator CODE [--host H] [--port P] [--database D] --output "
               "FILE\n"
               "ANALYSIS is one of: ")
           + namesOf(analyses).join(QStringLiteral(", "))
           + QStringLiteral("\nThe operator's password is read from JYR_OPERATOR_PASSWORD, else "
                            "from the first line of standard input.");
}

// The one place where exceptions become exit codes. BadInputError derives from std::runtime_error,
// so its handler has to stay ahead of the general one, or bad input would end with 1 instead of 2.
int runCommandLineExport(const QStringList &arguments, const CommandLineSession &session,
                         const CommandLineAnalyses &analyses, QIODevice &input,
                         QTextStream &errors) {
    try {
        return run(arguments, session, analyses, input, errors);
    } catch (const BadInputError &error) {
        // The messages were built with toStdString(), which gives UTF-8, so they are read back the
        // same way.
        errors << QString::fromUtf8(error.what()) << Qt::endl;
        return BadInput;
    } catch (const toolkit::grid::LayoutError &error) {
        errors << QString::fromUtf8(error.what()) << Qt::endl;
        return Failed;
    } catch (const std::exception &error) {
        errors << QString::fromUtf8(error.what()) << Qt::endl;
        return Failed;
    }
}

} // namespace reports
