#pragma once

#include <QString>
#include <QStringList>

class QIODevice;
class QTextStream;

// "jyr export ANALYSIS ...": an analysis run from the command line, for scheduled reports, with
// the data module and the definitions the windows use. Returns the exit code.
int runExportCommand(const QStringList &arguments, QIODevice &input, QTextStream &errors);

// The usage text of "jyr export", with the names of the analyses.
QString exportUsage();
