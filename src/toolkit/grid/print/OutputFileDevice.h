#pragma once

#include <QIODevice>

#include <exception>

namespace toolkit::grid {

class OutputFile;

// An OutputFile as a write-only, sequential QIODevice, for Qt writers that take a device. A
// failed write is kept, not thrown through the writer's code: rethrowFailure() throws it.
class OutputFileDevice : public QIODevice {
public:
    explicit OutputFileDevice(OutputFile &file);
    bool isSequential() const override { return true; }
    // Throws the ExportError of the first write that failed, if one did.
    void rethrowFailure() const;

protected:
    qint64 readData(char *data, qint64 maximumSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    OutputFile &m_file;
    std::exception_ptr m_failure;
};

} // namespace toolkit::grid
