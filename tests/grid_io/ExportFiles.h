#pragma once

#include <grid/io/ExportProgress.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

namespace grid_io_testing {

inline std::string readBytes(const QString &name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing " + name.toStdString() + ">";
    return file.readAll().toStdString();
}

inline std::string expectedBytes(const char *name) {
    return readBytes(QStringLiteral(JYR_GRID_IO_EXPECTED "/") + QLatin1String(name));
}

// Rewrites a golden file from what the export wrote, for a reviewed change of the format:
// JYR_UPDATE_GOLDEN=1 ctest -R grid_io
inline void updateGoldenWhenAsked(const char *name, const std::string &bytes) {
    if (qEnvironmentVariableIsEmpty("JYR_UPDATE_GOLDEN"))
        return;
    QFile file(QStringLiteral(JYR_GRID_IO_EXPECTED "/") + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.data(), qint64(bytes.size()));
}

inline QStringList filesIn(const QString &directory) {
    return QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Cancels the export at the first report of `at` rows written or more.
class CancelAt : public toolkit::grid::ExportProgress {
public:
    explicit CancelAt(std::size_t at)
        : m_at(at) {}
    bool rowsWritten(std::size_t written, std::size_t total) override {
        m_lastWritten = written;
        m_total = total;
        ++m_calls;
        return written < m_at;
    }
    int calls() const { return m_calls; }
    std::size_t total() const { return m_total; }
    std::size_t lastWritten() const { return m_lastWritten; }

private:
    std::size_t m_at;
    int m_calls = 0;
    std::size_t m_total = 0;
    std::size_t m_lastWritten = 0;
};

} // namespace grid_io_testing
