#pragma once

#include <QStringList>

class QTextStream;

// "jyr profile-add --output FILE --ip HOST --port PORT --database NAME --user CODE": adds one
// connection profile to a profiles file, creating the file when there is none, so that an
// installation (the demo, for one) can hand the user a ready profile. A file that is there but
// cannot be read is left alone. Returns the exit code: 0 written, 1 failed, 2 bad arguments.
int runProfileAdd(const QStringList &arguments, QTextStream &errors);
